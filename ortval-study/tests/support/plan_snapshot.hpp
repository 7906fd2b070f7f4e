#pragma once
// Plan snapshot texts as the planner writes them, around the one-room box of the fixtures: in plan axes
// with y down, with a revision and the planner's input groups.
#include <string>

#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::testing {

// The box with every y negated, as a plan with y pointing down gives it.
inline records::Model box_model_y_down() {
  records::Model m = box_model();
  auto flip = [](records::Pt& p) { p.y = -p.y; };
  for (auto& z : m.zones) {
    for (auto& p : z.contour) flip(p);
    for (auto& p : z.axes) flip(p);
  }
  for (auto& f : m.faces) {
    flip(f.a);
    flip(f.b);
    flip(f.outward);
    for (auto& o : f.openings) {
      flip(o.a);
      flip(o.b);
    }
  }
  return m;
}

// One labelled value; `number` "null" when not given.
inline std::string plan_value(const std::string& name, const std::string& unit, const std::string& number) {
  return R"({"name":")" + name + R"(","unit":")" + unit + R"(","number":)" + number + "}";
}

inline std::string plan_group(const std::string& source, const std::string& values) {
  return R"({"source":")" + source + R"(","version":)" + (source.empty() ? R"("")" : R"("1")") +
         R"(,"values":[)" + values + "]}";
}

inline std::string u_group(const std::string& window = "1.1") {
  const std::string u = "W/(m²K)";
  return plan_group("Planer",
                    plan_value("U Fenster", u, window) + "," + plan_value("U Tür", u, "1.4") + "," +
                        plan_value("U Boden", u, "0.3") + "," + plan_value("U Dach", u, "0.18"));
}

inline std::string site_group(const std::string& north = "-90", const std::string& hour = "12",
                              const std::string& source = "Planer") {
  return plan_group(source,
                    plan_value("Breite N", "°", "46.5") + "," + plan_value("Länge E", "°", "11.35") + "," +
                        plan_value("Nord ab Planoben rechtsherum", "°", north) + "," +
                        plan_value("Versatz zu UTC", "h", "1") + "," +
                        plan_value("Ortzeit inkl. Sommerzeit", "h", hour) + "," +
                        plan_value("Minute", "min", "30"));
}

inline std::string plan_inputs(const std::string& group0, const std::string& group3,
                               const std::string& date = "2026-12-12", const std::string& hashes = "") {
  const std::string empty = plan_group("", "");
  return R"({"groups":[)" + group0 + "," + empty + "," + empty + "," + group3 + "," + empty +
         R"(],"date":")" + date + R"(",)" +
         (hashes.empty() ? R"("model_hash":"","inputs_hash":"")" : hashes) + "}";
}

// A whole snapshot; `inputs` empty for none, `azimuth` the face's azimuth or "null".
inline std::string plan_snapshot(const std::string& inputs, const std::string& azimuth = "270",
                                 const std::string& method = "Planachsen: X rechts, Y unten",
                                 const records::Model& m = box_model_y_down(), const std::string& tail = "") {
  return R"({"schema":"ORTVAL.plan Studie 1","method":")" + method + R"(","stale":false,"model":)" +
         *store::canonical_text(m) + R"(,"face_azimuth_deg":[)" + azimuth +
         R"(],"meta":{"project":"Haus","uid":"P-7","code":"A-01"},"commit":{"number":4})" +
         (inputs.empty() ? "" : R"(,"inputs":)" + inputs) + tail + "}";
}

}  // namespace studie::testing
