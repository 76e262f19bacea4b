// Writes the decoder's sample files and run-length cases (tests/support/dib_fixtures.h) into a
// folder, one file each, as the fuzzer's seed corpus: write_dib_seeds DIR.
#include <stdio.h>

#include <string>
#include <vector>

#include "tests/support/dib_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: write_dib_seeds DIR\n");
    return 2;
  }
  std::vector<DibSample> samples = DibSamples();
  for (const RleCase& rleCase : RleCases()) samples.push_back(RleCaseSample(rleCase));
  int index = 0;
  for (const DibSample& sample : samples) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++) + ".bmp";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(sample.file.data(), 1, sample.file.size(), file) != sample.file.size()) {
      fprintf(stderr, "write_dib_seeds: cannot write %s\n", path.c_str());
      if (file) fclose(file);
      return 1;
    }
    if (fclose(file) != 0) return 1;
  }
  return 0;
}
