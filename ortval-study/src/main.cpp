// Entry of the study program.
#include "ortval-study/src/entry/start.hpp"

int main(int argc, char** argv) { return studie::entry::run_physics_app(argc, argv); }
