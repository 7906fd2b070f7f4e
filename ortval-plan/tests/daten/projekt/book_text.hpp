#pragma once
// The compact written form of the default project document: only the sections written always.
#define ORTVAL_MISSING_META                                                                                   \
  R"({"project":"Haus am Hof","code":"A-101","author":"ORTVAL","revision":"A","uid":"","date":"2026-12-12",)" \
  R"("lang":0,"format":0,"scale":50,"door_mm":950,"sill_mm":800})"
#define ORTVAL_DEFAULT_TECH R"({"nodes":[]})"
#define ORTVAL_DEFAULT_BOOK                                           \
  R"({"tech":)" ORTVAL_DEFAULT_TECH R"(,"meta":)" ORTVAL_MISSING_META \
  R"(,"walls":{},"windows":{},"history":[]})"
