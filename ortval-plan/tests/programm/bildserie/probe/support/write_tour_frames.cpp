// Writes the nine frames of the example series (pictures 1, 1, 2, Unscharf, 3, 4, 4, 5, 6) as b00.png …
// b08.png into the folder given, the input from which the build makes the self-tests' two tour videos.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ortval-plan/src/daten/bildserie/beispiel.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Zielordner fehlt.\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const auto& pictures = ortval::bildserie::example_pictures();
  int n = 0;
  for (std::size_t i : {0, 0, 1, 6, 2, 3, 3, 4, 5}) {
    char name[16];
    std::snprintf(name, sizeof name, "b%02d.png", n++);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pictures[i].png->data()),
              std::streamsize(pictures[i].png->size()));
    if (!out) {
      std::fprintf(stderr, "Bild %s ließ sich nicht schreiben.\n", name);
      return 1;
    }
  }
  return 0;
}
