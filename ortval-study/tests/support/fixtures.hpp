/*
 * Builds small studies from the inside out: the model goes into a case, two cases into a project
 * and the project into a study. Every call returns a fresh value, so a test can change its copy
 * freely. The numbers depend on each other and are relied on by the tests, so a changed dimension
 * has to be carried through areas, volume and expectations.
 */
#pragma once
// Small studies for tests: a one-room box with a window, its case, its project and a study around it.
#include <cmath>
#include <string>

#include "ortval-study/src/records/study.hpp"

namespace studie::testing {

inline records::Model box_model() {
  records::Model m;
  m.revision = "A";
  m.fingerprint = std::string(64, 'a');
  records::Zone z;
  z.id = "zone/0";
  z.name = "0.01 · Raum";
  z.height = 2.5;
  z.area = 20.0;
  z.volume = 50.0;
  // A 5 by 4 rectangle, which gives the area 20; times the height 2.5 that is the volume 50.
  z.contour = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  z.inside = true;
  m.zones.push_back(z);
  records::Face f;
  f.wall = 1;
  f.token = "wall/0";
  f.a = {0, 0};
  f.b = {5, 0};
  f.outward = {0, -1};
  f.plan_angle_deg = 180;
  f.thickness = 0.3;
  f.gross = 12.5;
  // The wall is 5 long and 2.5 high, so gross is 12.5; less the window's area of 2.0 this leaves
  // 10.5.
  f.opaque = 10.5;
  records::Opening o{21, "item/21", "window", {1, 0}, {2, 0}, 0.5, 2.0, 2.0};
  f.openings.push_back(o);
  m.faces.push_back(f);
  m.horizontal.push_back({0, std::nullopt, true, false, 20.0});
  m.horizontal.push_back({0, std::nullopt, false, false, 20.0});
  return m;
}

inline records::Layer layer(std::string name, double mm, double lambda, double rho, double c, double mu,
                            std::optional<std::uint64_t> material) {
  records::Layer l;
  l.name = std::move(name);
  l.mm = mm;
  l.conductivity = lambda;
  l.density = rho;
  l.capacity = c;
  l.mu = mu;
  l.material = material;
  return l;
}

inline records::Case box_case(std::string name) {
  records::Case c;
  c.name = std::move(name);
  c.model = box_model();
  c.fabric.layers = {layer("Ziegel / Laterizio", 300, 0.960833, 1952.21, 862.624, 19.368, 0),
                     layer("Klimaplatte / Silicato di calcio", 60, 0.06895, 270.137, 1157.88, 3.84795, 1)};
  c.fabric.rsi = 0.13;
  c.fabric.rse = 0.04;
  c.fabric.uw = 1.3;
  c.fabric.ug = 1.0;
  c.fabric.roof_u = 0.2;
  c.fabric.floor_u = 0.32;
  c.fabric.door_u = 1.5;
  c.fabric.inside = 20;
  c.fabric.outside = -5;
  c.detail.width = 1;
  c.detail.height = 1;
  c.detail.strip_k = 1;
  c.detail.anchor_k = 50;
  c.detail.resolution = 12;
  c.usage.heat = 20;
  c.usage.cool = 26;
  c.usage.end_hour = 24;
  c.optics.resolution = 8;
  c.optics.day = 172;
  c.optics.rays = 64;
  c.sound.target_s = 0.6;
  c.sound.provenance = "Modellannahme / Ipotesi";
  // Filled by position, so the values must stay in the order in which the record declares its
  // fields.
  c.moisture = {70, 18, 50, 270, 1.0, 0.5, 0.7, 3, 30, 12, 6, 4, false, false, false, 0, 24};
  return c;
}

inline records::Site berlin() {
  return {"DE", "", "Berlin", "2026-12-12", "new", "residential", 52.52, 13.405, 1, 0, true};
}

inline records::Project box_project() {
  records::Project p;
  p.format = records::project_format;
  p.uid = "BP-1";
  p.name = "Box";
  p.sheet = "–";
  p.site = berlin();
  // The cases differ in name only, so a difference that shows up between them in a test was made
  // by that test.
  p.cases = {box_case("A"), box_case("B")};
  return p;
}

inline records::Study box_study() {
  records::Study s;
  s.project = box_project();
  // Must stay the id of the window in box_model, or the study would point to an opening that its
  // model does not have.
  s.opening = 21;
  return s;
}

}  // namespace studie::testing
