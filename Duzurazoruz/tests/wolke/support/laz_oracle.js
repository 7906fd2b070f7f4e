// Decodes a LAZ file with laz-perf under node and writes its point records, uncompressed, to a file:
// node laz_oracle.js <laz-perf folder> <input.laz> <output.bin>
"use strict";
const fs = require("fs");
const { createLazPerf } = require(process.argv[2] + "/lib/node/index.js");

createLazPerf().then((LazPerf) => {
  const bytes = fs.readFileSync(process.argv[3]);
  const file = LazPerf._malloc(bytes.length);
  LazPerf.HEAPU8.set(bytes, file);
  const reader = new LazPerf.LASZip();
  reader.open(file, bytes.length);
  const count = reader.getCount();
  const length = reader.getPointLength();
  const point = LazPerf._malloc(length);
  const out = Buffer.alloc(count * length);
  for (let i = 0; i < count; ++i) {
    reader.getPoint(point);
    out.set(LazPerf.HEAPU8.subarray(point, point + length), i * length);
  }
  fs.writeFileSync(process.argv[4], out);
});
