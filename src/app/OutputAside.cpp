#include "app/OutputAside.h"

#include <string>
#include <system_error>
#include <utility>

namespace velmora::app {

OutputAside::OutputAside(Write write) : mWrite(std::move(write)) {
  try {
    mThread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    Run();  // no thread to spare: written now, handed on at its place all the same
  }
}

OutputAside::~OutputAside() {
  if (mThread.joinable()) mThread.join();
}

void OutputAside::Run() {
  try {
    mWrite(mWarnings, mBatch);
  } catch (...) {
    mFailure = std::current_exception();
  }
}

void OutputAside::Finish(pcad::Diagnostics& diagnostics, output::OutputBatch& batch) {
  if (mThread.joinable()) mThread.join();
  for (std::string& message : mWarnings.Messages()) diagnostics.Warning(std::move(message));
  if (mFailure) std::rethrow_exception(mFailure);
  batch.TakeOver(mBatch);
}

}  // namespace velmora::app
