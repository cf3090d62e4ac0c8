#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::pcad {

// Collects warnings about input that a conversion passes over without failing
// (a placed pattern without a definition, an outline that cannot be filled).
// They never change an output file; they only tell the user.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Passes message on to Receive, made Printable.
  void Warning(std::string message);

 protected:
  virtual void Receive(std::string message) = 0;
};

// Keeps every warning in order; safe to share between threads.
class CollectingDiagnostics : public Diagnostics {
 public:
  std::vector<std::string> Messages() const;

 protected:
  void Receive(std::string message) override;

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mMessages;
};

// Asks the user a yes/no question in a box with a caption; true means Yes.
using QuestionBox = std::function<bool(const std::string& caption, const std::string& text)>;

}  // namespace velmora::pcad
