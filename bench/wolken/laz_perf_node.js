// Decodes a LAZ file with laz-perf under node again and again for about a second, after the module has
// loaded, and prints the points decoded and the seconds: node laz_perf_node.js <laz-perf folder> <input.laz>
"use strict";
const fs = require("fs");
const { createLazPerf } = require(process.argv[2] + "/lib/node/index.js");

createLazPerf().then((LazPerf) => {
  const bytes = fs.readFileSync(process.argv[3]);
  const file = LazPerf._malloc(bytes.length);
  LazPerf.HEAPU8.set(bytes, file);
  let points = 0;
  const start = process.hrtime.bigint();
  let seconds = 0;
  while (seconds < 1) {
    const reader = new LazPerf.LASZip();
    reader.open(file, bytes.length);
    const count = reader.getCount();
    const point = LazPerf._malloc(reader.getPointLength());
    for (let i = 0; i < count; ++i) reader.getPoint(point);
    LazPerf._free(point);
    reader.delete();
    points += count;
    seconds = Number(process.hrtime.bigint() - start) / 1e9;
  }
  console.log(points, seconds);
});
