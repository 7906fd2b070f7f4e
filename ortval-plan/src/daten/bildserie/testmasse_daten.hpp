/*
 * Holds three JSON documents as compile-time text, one per test series, which
 * sample_readings_document selects and load_sample_readings parses at run time. Each has a
 * `quelle` fingerprint, compared with the source of the reconstruction, and a `daten` list that
 * must hold exactly 64 readings. A reading names two point numbers and the distance between them
 * in millimetres. Because the text is parsed only when asked for, a syntax slip or a wrong count
 * compiles and shows up as a load error.
 */
#pragma once
// The built-in sample readings of the test series: the distances between points of the solved example
// series and of the solved test videos, each document keyed by the series it was taken on. Every end is a
// point seen in three or more images without a view warning in each state the self-tests reach (solved,
// refined, adjusted, refined and adjusted), so the scale check accepts the readings in all of them.

#include <string_view>

namespace ortval::bildserie {

// Readings for the photo series. The first four have the purpose `scale` and the other 60
// `building`; all have a sigma of 2.0 and are marked as not taken by laser. The first entry, for
// example, puts points 1 and 439 at 1756.1 mm from each other. The two ends need not be in
// ascending order, as the pair 966 and 611 in reading 17 shows. The lengths run from 1178.2 mm in
// reading 61 to 6322.7 mm in reading 44. When the solved series changes, fingerprint and point
// numbers have to be renewed together, since the numbers mean nothing on another solution.
inline constexpr std::string_view kSampleReadingsFotos = R"json({
  "quelle": "63cdc38492ec4ff20aa825eec610d1cd7d50ea175ce8c8f3e75e3a7d7f4d6849",
  "daten": [
    {
      "ends": [
        1,
        439
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 1756.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 01"
    },
    {
      "ends": [
        10,
        450
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 2955.8,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 02"
    },
    {
      "ends": [
        21,
        458
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 3191.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 03"
    },
    {
      "ends": [
        66,
        465
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 1737.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 04"
    },
    {
      "ends": [
        36,
        472
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3114.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 05"
    },
    {
      "ends": [
        44,
        480
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3759.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 06"
    },
    {
      "ends": [
        52,
        487
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3923.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 07"
    },
    {
      "ends": [
        61,
        497
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2602.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 08"
    },
    {
      "ends": [
        69,
        504
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2210.0,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 09"
    },
    {
      "ends": [
        244,
        512
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3383.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 10"
    },
    {
      "ends": [
        91,
        530
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1526.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 11"
    },
    {
      "ends": [
        112,
        557
      ],
      "purpose": "building",
      "laser": false,
      "mm": 5043.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 12"
    },
    {
      "ends": [
        372,
        568
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2402.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 13"
    },
    {
      "ends": [
        129,
        576
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4734.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 14"
    },
    {
      "ends": [
        137,
        456
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1998.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 15"
    },
    {
      "ends": [
        151,
        602
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1813.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 16"
    },
    {
      "ends": [
        966,
        611
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1991.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 17"
    },
    {
      "ends": [
        168,
        621
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2821.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 18"
    },
    {
      "ends": [
        51,
        629
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1187.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 19"
    },
    {
      "ends": [
        182,
        391
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4150.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 20"
    },
    {
      "ends": [
        197,
        653
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4044.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 21"
    },
    {
      "ends": [
        205,
        662
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1867.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 22"
    },
    {
      "ends": [
        142,
        672
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3749.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 23"
    },
    {
      "ends": [
        220,
        682
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1703.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 24"
    },
    {
      "ends": [
        743,
        691
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4630.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 25"
    },
    {
      "ends": [
        234,
        363
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4234.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 26"
    },
    {
      "ends": [
        539,
        711
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2546.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 27"
    },
    {
      "ends": [
        256,
        731
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2287.3,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 28"
    },
    {
      "ends": [
        263,
        740
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2823.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 29"
    },
    {
      "ends": [
        543,
        763
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1568.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 30"
    },
    {
      "ends": [
        287,
        520
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1384.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 31"
    },
    {
      "ends": [
        295,
        786
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3468.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 32"
    },
    {
      "ends": [
        54,
        678
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2200.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 33"
    },
    {
      "ends": [
        310,
        957
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2062.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 34"
    },
    {
      "ends": [
        317,
        857
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3462.0,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 35"
    },
    {
      "ends": [
        320,
        140
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2078.3,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 36"
    },
    {
      "ends": [
        334,
        894
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3239.0,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 37"
    },
    {
      "ends": [
        547,
        915
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3033.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 38"
    },
    {
      "ends": [
        353,
        929
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1591.3,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 39"
    },
    {
      "ends": [
        362,
        939
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1287.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 40"
    },
    {
      "ends": [
        369,
        953
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3569.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 41"
    },
    {
      "ends": [
        380,
        24
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4281.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 42"
    },
    {
      "ends": [
        388,
        225
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2841.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 43"
    },
    {
      "ends": [
        396,
        992
      ],
      "purpose": "building",
      "laser": false,
      "mm": 6322.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 44"
    },
    {
      "ends": [
        405,
        503
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4400.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 45"
    },
    {
      "ends": [
        412,
        1022
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3938.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 46"
    },
    {
      "ends": [
        420,
        1033
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1368.8,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 47"
    },
    {
      "ends": [
        427,
        1047
      ],
      "purpose": "building",
      "laser": false,
      "mm": 5184.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 48"
    },
    {
      "ends": [
        436,
        1056
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2893.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 49"
    },
    {
      "ends": [
        6,
        446
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3916.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 50"
    },
    {
      "ends": [
        240,
        176
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1349.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 51"
    },
    {
      "ends": [
        25,
        462
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2126.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 52"
    },
    {
      "ends": [
        33,
        469
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3291.5,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 53"
    },
    {
      "ends": [
        41,
        477
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3457.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 54"
    },
    {
      "ends": [
        48,
        724
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1526.3,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 55"
    },
    {
      "ends": [
        57,
        491
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3011.7,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 56"
    },
    {
      "ends": [
        65,
        501
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3908.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 57"
    },
    {
      "ends": [
        73,
        509
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2675.6,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 58"
    },
    {
      "ends": [
        81,
        517
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1853.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 59"
    },
    {
      "ends": [
        95,
        535
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2801.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 60"
    },
    {
      "ends": [
        261,
        542
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1178.2,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 61"
    },
    {
      "ends": [
        532,
        550
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3050.9,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 62"
    },
    {
      "ends": [
        116,
        564
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2280.4,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 63"
    },
    {
      "ends": [
        141,
        590
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2921.1,
      "sigma": 2.0,
      "evidence": "Testfeld fotos · Sollstrecke 64"
    }
  ]
})json";

// Readings for the MP4 video, with the same split of four `scale` and 60 `building` entries.
// Points may serve more than one reading: point 1 is measured to 441 in reading 01 and to 442 in
// reading 53, so changing one point number can affect several distances. The lengths run from
// 1151.6 mm in reading 49 to 5706.8 mm in reading 51. The text sits in a raw string that ends at
// the `json` delimiter, so quotes need no escaping and line breaks are part of the document.
inline constexpr std::string_view kSampleReadingsMp4 = R"json({
  "quelle": "d1d1729a742fe55b8c88236fbda7664d25808d77100f3cddfe8d6798b0556672",
  "daten": [
    {
      "ends": [
        1,
        441
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 2041.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 01"
    },
    {
      "ends": [
        9,
        449
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 3656.3,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 02"
    },
    {
      "ends": [
        28,
        464
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 4017.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 03"
    },
    {
      "ends": [
        36,
        471
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 4886.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 04"
    },
    {
      "ends": [
        45,
        478
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2056.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 05"
    },
    {
      "ends": [
        52,
        488
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1924.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 06"
    },
    {
      "ends": [
        59,
        497
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1921.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 07"
    },
    {
      "ends": [
        69,
        506
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1923.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 08"
    },
    {
      "ends": [
        208,
        516
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3646.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 09"
    },
    {
      "ends": [
        84,
        523
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1659.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 10"
    },
    {
      "ends": [
        91,
        531
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1307.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 11"
    },
    {
      "ends": [
        755,
        206
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3212.1,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 12"
    },
    {
      "ends": [
        106,
        547
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3001.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 13"
    },
    {
      "ends": [
        615,
        557
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1436.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 14"
    },
    {
      "ends": [
        639,
        568
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1773.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 15"
    },
    {
      "ends": [
        128,
        404
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2273.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 16"
    },
    {
      "ends": [
        135,
        586
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4431.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 17"
    },
    {
      "ends": [
        143,
        594
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2648.1,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 18"
    },
    {
      "ends": [
        151,
        604
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3152.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 19"
    },
    {
      "ends": [
        1007,
        611
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3604.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 20"
    },
    {
      "ends": [
        167,
        840
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2359.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 21"
    },
    {
      "ends": [
        337,
        627
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2188.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 22"
    },
    {
      "ends": [
        181,
        634
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1489.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 23"
    },
    {
      "ends": [
        46,
        641
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2597.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 24"
    },
    {
      "ends": [
        38,
        649
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3653.3,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 25"
    },
    {
      "ends": [
        204,
        658
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3203.8,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 26"
    },
    {
      "ends": [
        578,
        679
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2782.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 27"
    },
    {
      "ends": [
        228,
        452
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2028.1,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 28"
    },
    {
      "ends": [
        602,
        581
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4091.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 29"
    },
    {
      "ends": [
        243,
        704
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1765.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 30"
    },
    {
      "ends": [
        250,
        715
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2761.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 31"
    },
    {
      "ends": [
        258,
        728
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3358.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 32"
    },
    {
      "ends": [
        267,
        740
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3126.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 33"
    },
    {
      "ends": [
        326,
        756
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3723.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 34"
    },
    {
      "ends": [
        291,
        765
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2590.8,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 35"
    },
    {
      "ends": [
        299,
        775
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3301.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 36"
    },
    {
      "ends": [
        25,
        818
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2650.8,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 37"
    },
    {
      "ends": [
        314,
        946
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3394.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 38"
    },
    {
      "ends": [
        322,
        850
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3804.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 39"
    },
    {
      "ends": [
        330,
        632
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3269.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 40"
    },
    {
      "ends": [
        339,
        875
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2531.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 41"
    },
    {
      "ends": [
        346,
        889
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2382.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 42"
    },
    {
      "ends": [
        354,
        908
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3177.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 43"
    },
    {
      "ends": [
        363,
        927
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3651.3,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 44"
    },
    {
      "ends": [
        370,
        171
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2629.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 45"
    },
    {
      "ends": [
        380,
        953
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2502.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 46"
    },
    {
      "ends": [
        396,
        982
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2076.3,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 47"
    },
    {
      "ends": [
        351,
        996
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3108.1,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 48"
    },
    {
      "ends": [
        393,
        779
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1151.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 49"
    },
    {
      "ends": [
        418,
        1018
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2700.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 50"
    },
    {
      "ends": [
        426,
        1031
      ],
      "purpose": "building",
      "laser": false,
      "mm": 5706.8,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 51"
    },
    {
      "ends": [
        434,
        1044
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3488.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 52"
    },
    {
      "ends": [
        1,
        442
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2887.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 53"
    },
    {
      "ends": [
        9,
        81
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1397.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 54"
    },
    {
      "ends": [
        21,
        457
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1681.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 55"
    },
    {
      "ends": [
        36,
        472
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1652.4,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 56"
    },
    {
      "ends": [
        45,
        480
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2086.5,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 57"
    },
    {
      "ends": [
        52,
        489
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3385.0,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 58"
    },
    {
      "ends": [
        59,
        498
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2054.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 59"
    },
    {
      "ends": [
        69,
        507
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3358.2,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 60"
    },
    {
      "ends": [
        665,
        517
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3800.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 61"
    },
    {
      "ends": [
        84,
        524
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2794.7,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 62"
    },
    {
      "ends": [
        247,
        540
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1179.9,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 63"
    },
    {
      "ends": [
        106,
        548
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2277.6,
      "sigma": 2.0,
      "evidence": "Testfeld mp4 · Sollstrecke 64"
    }
  ]
})json";

inline constexpr std::string_view kSampleReadingsMov = R"json({
  "quelle": "51d860d75d6796d17a9abe5716350dde867efdedcce8eb9b888a7c1710b8ab22",
  "daten": [
    {
      "ends": [
        1,
        441
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 2041.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 01"
    },
    {
      "ends": [
        9,
        449
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 3656.3,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 02"
    },
    {
      "ends": [
        28,
        464
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 4017.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 03"
    },
    {
      "ends": [
        36,
        471
      ],
      "purpose": "scale",
      "laser": false,
      "mm": 4886.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 04"
    },
    {
      "ends": [
        45,
        478
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2056.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 05"
    },
    {
      "ends": [
        52,
        488
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1924.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 06"
    },
    {
      "ends": [
        59,
        497
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1921.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 07"
    },
    {
      "ends": [
        69,
        506
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1923.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 08"
    },
    {
      "ends": [
        208,
        516
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3646.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 09"
    },
    {
      "ends": [
        84,
        523
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1659.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 10"
    },
    {
      "ends": [
        91,
        531
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1307.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 11"
    },
    {
      "ends": [
        755,
        206
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3212.1,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 12"
    },
    {
      "ends": [
        106,
        547
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3001.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 13"
    },
    {
      "ends": [
        615,
        557
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1436.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 14"
    },
    {
      "ends": [
        639,
        568
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1773.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 15"
    },
    {
      "ends": [
        128,
        404
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2273.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 16"
    },
    {
      "ends": [
        135,
        586
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4431.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 17"
    },
    {
      "ends": [
        143,
        594
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2648.1,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 18"
    },
    {
      "ends": [
        151,
        604
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3152.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 19"
    },
    {
      "ends": [
        1007,
        611
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3604.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 20"
    },
    {
      "ends": [
        167,
        840
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2359.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 21"
    },
    {
      "ends": [
        337,
        627
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2188.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 22"
    },
    {
      "ends": [
        181,
        634
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1489.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 23"
    },
    {
      "ends": [
        46,
        641
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2597.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 24"
    },
    {
      "ends": [
        38,
        649
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3653.3,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 25"
    },
    {
      "ends": [
        204,
        658
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3203.8,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 26"
    },
    {
      "ends": [
        578,
        679
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2782.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 27"
    },
    {
      "ends": [
        228,
        452
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2028.1,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 28"
    },
    {
      "ends": [
        602,
        581
      ],
      "purpose": "building",
      "laser": false,
      "mm": 4091.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 29"
    },
    {
      "ends": [
        243,
        704
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1765.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 30"
    },
    {
      "ends": [
        250,
        715
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2761.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 31"
    },
    {
      "ends": [
        258,
        728
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3358.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 32"
    },
    {
      "ends": [
        267,
        740
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3126.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 33"
    },
    {
      "ends": [
        326,
        756
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3723.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 34"
    },
    {
      "ends": [
        291,
        765
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2590.8,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 35"
    },
    {
      "ends": [
        299,
        775
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3301.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 36"
    },
    {
      "ends": [
        25,
        818
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2650.8,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 37"
    },
    {
      "ends": [
        314,
        946
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3394.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 38"
    },
    {
      "ends": [
        322,
        850
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3804.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 39"
    },
    {
      "ends": [
        330,
        632
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3269.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 40"
    },
    {
      "ends": [
        339,
        875
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2531.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 41"
    },
    {
      "ends": [
        346,
        889
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2382.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 42"
    },
    {
      "ends": [
        354,
        908
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3177.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 43"
    },
    {
      "ends": [
        363,
        927
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3651.3,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 44"
    },
    {
      "ends": [
        370,
        171
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2629.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 45"
    },
    {
      "ends": [
        380,
        953
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2502.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 46"
    },
    {
      "ends": [
        396,
        982
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2076.3,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 47"
    },
    {
      "ends": [
        351,
        996
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3108.1,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 48"
    },
    {
      "ends": [
        393,
        779
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1151.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 49"
    },
    {
      "ends": [
        418,
        1018
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2700.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 50"
    },
    {
      "ends": [
        426,
        1031
      ],
      "purpose": "building",
      "laser": false,
      "mm": 5706.8,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 51"
    },
    {
      "ends": [
        434,
        1044
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3488.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 52"
    },
    {
      "ends": [
        1,
        442
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2887.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 53"
    },
    {
      "ends": [
        9,
        81
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1397.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 54"
    },
    {
      "ends": [
        21,
        457
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1681.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 55"
    },
    {
      "ends": [
        36,
        472
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1652.4,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 56"
    },
    {
      "ends": [
        45,
        480
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2086.5,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 57"
    },
    {
      "ends": [
        52,
        489
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3385.0,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 58"
    },
    {
      "ends": [
        59,
        498
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2054.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 59"
    },
    {
      "ends": [
        69,
        507
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3358.2,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 60"
    },
    {
      "ends": [
        665,
        517
      ],
      "purpose": "building",
      "laser": false,
      "mm": 3800.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 61"
    },
    {
      "ends": [
        84,
        524
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2794.7,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 62"
    },
    {
      "ends": [
        247,
        540
      ],
      "purpose": "building",
      "laser": false,
      "mm": 1179.9,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 63"
    },
    {
      "ends": [
        106,
        548
      ],
      "purpose": "building",
      "laser": false,
      "mm": 2277.6,
      "sigma": 2.0,
      "evidence": "Testfeld mov · Sollstrecke 64"
    }
  ]
})json";

}  // namespace ortval::bildserie
