/*
 * Composes the whole message at construction, so what() only returns a stored string; WithFile and
 * WithContext return another error and leave the one they are called on unchanged.
 */
#include "pcad/Error.h"

#include "pcad/MessageText.h"

namespace velmora::pcad {

Error::Error(std::string detail) : Error(std::string(), std::move(detail)) {}

Error::Error(std::string file, std::string detail)
    : mFile(Printable(file)), mDetail(Printable(detail)) {
  mWhat = mFile.empty() ? mDetail : mFile + ": " + mDetail;
}

Error Error::WithFile(const std::string& file) const {
  return mFile.empty() ? Error(file, mDetail) : *this;
}

Error Error::WithContext(const std::string& context) const {
  return Error(mFile, context + ": " + mDetail);
}

}  // namespace velmora::pcad
