#pragma once

#include <exception>
#include <string>

namespace velmora::pcad {

// The one error type of a conversion: a bad input, a file that cannot be read or
// written. The message names the file (filled in by the flow when the stage that
// threw did not know it) and what is wrong, e.g.
// "BOARD.PCB: pcbDesign/multiLayer/pattern 3/rotation: "-90.0" is not a number".
// File and detail are kept Printable, so no input byte reaches a terminal raw.
class Error : public std::exception {
 public:
  explicit Error(std::string detail);
  Error(std::string file, std::string detail);

  const std::string& File() const { return mFile; }
  const std::string& Detail() const { return mDetail; }
  const char* what() const noexcept override { return mWhat.c_str(); }

  // The same error naming file, unless it names one already.
  Error WithFile(const std::string& file) const;
  // The same error with "context: " put before the detail (e.g. an element path).
  Error WithContext(const std::string& context) const;

 private:
  std::string mFile;
  std::string mDetail;
  std::string mWhat;
};

}  // namespace velmora::pcad
