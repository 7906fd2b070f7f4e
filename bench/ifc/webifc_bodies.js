// Reads IFC files with web-ifc under node, warm: one process for all files, which first reads every file
// a few times unreported (node compiles web-ifc's code on them, as a long-running viewer would have), then
// each file as often as asked: opens it, takes every mesh with its vertices and indices, closes it. Prints
// per file the meshes of one reading, then each reading's milliseconds, each line marked with the file's
// position (web-ifc logs to standard output too).
// node webifc_bodies.js <web-ifc folder> <readings> <file.ifc>...
"use strict";
const fs = require("fs");
const WebIFC = require(process.argv[2] + "/web-ifc-api-node.js");

const warmRounds = 3;
const api = new WebIFC.IfcAPI();
api.Init().then(() => {
  const readings = Number(process.argv[3]);
  const files = process.argv.slice(4).map((path) => new Uint8Array(fs.readFileSync(path)));
  const read = (bytes) => {
    const model = api.OpenModel(bytes);
    let meshes = 0;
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
    return meshes;
  };
  for (let r = 0; r < warmRounds; ++r) files.forEach(read);
  let out = "";
  files.forEach((bytes, f) => {
    for (let k = 0; k < readings; ++k) {
      const started = process.hrtime.bigint();
      const meshes = read(bytes);
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      if (k === 0) out += "ORTVAL-MESHES " + f + " " + meshes + "\n";
      out += "ORTVAL-MS " + f + " " + ms + "\n";
    }
  });
  process.stdout.write(out);
});
