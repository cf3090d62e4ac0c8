#pragma once

#include <exception>
#include <functional>
#include <thread>

#include "output/OutputFile.h"
#include "pcad/Diagnostics.h"

namespace velmora::app {

// An output of a conversion written on a thread of its own while the
// conversion writes the others: into a batch of its own, with its warnings
// held back. Finish, called at the output's place among the others, hands
// them on there, so that the files, the warnings and the first error are those
// of writing the outputs one after the other. write must only read what the
// conversion no longer changes.
class OutputAside {
 public:
  using Write = std::function<void(pcad::Diagnostics& diagnostics, output::OutputBatch& batch)>;
  explicit OutputAside(Write write);
  // Waits for the output; what it wrote is removed unless Finish took it.
  ~OutputAside();
  OutputAside(const OutputAside&) = delete;
  OutputAside& operator=(const OutputAside&) = delete;

  // Waits for the output, then passes its warnings to diagnostics and its
  // files to batch, or throws what writing it threw.
  void Finish(pcad::Diagnostics& diagnostics, output::OutputBatch& batch);

 private:
  void Run();

  Write mWrite;
  pcad::CollectingDiagnostics mWarnings;
  output::OutputBatch mBatch;
  std::exception_ptr mFailure;
  std::thread mThread;
};

}  // namespace velmora::app
