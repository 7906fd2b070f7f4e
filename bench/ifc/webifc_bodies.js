// Reads an IFC file with web-ifc under node as often as asked: opens it, takes every mesh with its
// vertices and indices, closes it. Prints the meshes of one reading, then each reading's milliseconds,
// each line marked (web-ifc logs to standard output too).
// node webifc_bodies.js <web-ifc folder> <file.ifc> <readings>
"use strict";
const fs = require("fs");
const WebIFC = require(process.argv[2] + "/web-ifc-api-node.js");

const api = new WebIFC.IfcAPI();
api.Init().then(() => {
  const bytes = new Uint8Array(fs.readFileSync(process.argv[3]));
  const readings = Number(process.argv[4]);
  const times = [];
  let meshes = 0;
  // One reading more than asked, the first unreported: node compiles the code on it.
  for (let k = 0; k <= readings; ++k) {
    const started = process.hrtime.bigint();
    const model = api.OpenModel(bytes);
    meshes = 0;
    api.StreamAllMeshes(model, (mesh) => {
      ++meshes;
      for (let g = 0; g < mesh.geometries.size(); ++g) {
        const geometry = api.GetGeometry(model, mesh.geometries.get(g).geometryExpressID);
        api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
        api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize());
        geometry.delete();
      }
    });
    api.CloseModel(model);
    if (k > 0) times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  process.stdout.write("ORTVAL-MESHES " + meshes + "\n" + times.map((t) => "ORTVAL-MS " + t + "\n").join(""));
});
