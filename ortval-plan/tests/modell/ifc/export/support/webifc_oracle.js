// Reads an IFC file with web-ifc under node and prints what the export tests compare, as one JSON object:
// the schema, the number of entities per class, and per wall GlobalId the volume of its evaluated mesh
// (openings cut by web-ifc itself). With a fourth argument it also writes the model again with web-ifc's own
// STEP writer, an outside file for our readers.
// node webifc_oracle.js <web-ifc folder> <file.ifc> <output.json> [<written.ifc>]
// (web-ifc logs its own complaints to the console, so the answer goes to a file.)
"use strict";
const fs = require("fs");
const WebIFC = require(process.argv[2] + "/web-ifc-api-node.js");

function meshVolume(api, model, expressId) {
  let volume = 0;
  const mesh = api.GetFlatMesh(model, expressId);
  for (let g = 0; g < mesh.geometries.size(); ++g) {
    const placed = mesh.geometries.get(g);
    const m = placed.flatTransformation;  // column-major 4 × 4
    const geometry = api.GetGeometry(model, placed.geometryExpressID);
    const vertices = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
    const indices = api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize());
    const corner = (i) => {
      const x = vertices[6 * i], y = vertices[6 * i + 1], z = vertices[6 * i + 2];
      return [m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
              m[2] * x + m[6] * y + m[10] * z + m[14]];
    };
    for (let t = 0; t + 2 < indices.length; t += 3) {
      const a = corner(indices[t]), b = corner(indices[t + 1]), c = corner(indices[t + 2]);
      volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    }
    geometry.delete();
  }
  return Math.abs(volume);
}

const api = new WebIFC.IfcAPI();
api.Init().then(() => {
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[3])));
  const out = {schema: api.GetModelSchema(model), counts: {}, walls: {}};
  const lines = api.GetAllLines(model);
  for (let i = 0; i < lines.size(); ++i) {
    const name = api.GetNameFromTypeCode(api.GetLineType(model, lines.get(i)));
    out.counts[name] = (out.counts[name] || 0) + 1;
  }
  const walls = api.GetLineIDsWithType(model, WebIFC.IFCWALL);
  for (let i = 0; i < walls.size(); ++i) {
    const id = walls.get(i);
    out.walls[api.GetLine(model, id).GlobalId.value] = meshVolume(api, model, id);
  }
  if (process.argv[5]) fs.writeFileSync(process.argv[5], Buffer.from(api.SaveModel(model)));
  api.CloseModel(model);
  fs.writeFileSync(process.argv[4], JSON.stringify(out));
});
