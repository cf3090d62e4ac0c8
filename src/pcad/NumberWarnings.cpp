/*
 * Turns a doubt about a number into at most one warning per kind for the life of the object.
 * Report picks the kind, drops repeats by mWarned, then words the message and hands it to
 * mDiagnostics.
 */
#include "pcad/NumberWarnings.h"

#include "pcad/Document.h"
#include "pcad/MessageText.h"

namespace velmora::pcad {

void NumberWarnings::Report(const NumberDoubt& doubt, Value value, pugi::xml_node element) {
  if (doubt.kind == NumberDoubt::Kind::None) return;
  const bool unit = doubt.kind == NumberDoubt::Kind::OtherUnit;
  // Unit letters share slot 2, whether the value is a coordinate or a size.
  const int kind = unit ? 2 : value == Value::Coordinate ? 0 : 1;
  if (mWarned[kind]) return;
  mWarned[kind] = true;
  std::string message = ElementPath(element) + ": ";
  if (unit) {
    // The last letter alone picks the wording: 5cm says millimetres, 5in says mils.
    const bool millimetres = !doubt.text.empty() && doubt.text.back() == 'm';
    message += Quoted(doubt.text) + " has unit letters other than mil or mm; it is read as " +
               (millimetres ? "millimetres" : "mils") + " (other such numbers are not reported)";
  } else {
    const char* what = value == Value::Coordinate ? "coordinate" : "size";
    message += (doubt.text.empty() ? std::string("a number is missing")
                                   : Quoted(doubt.text) + " is not a number") +
               "; the " + what + " reads as 0 (other such " + what + "s are not reported)";
  }
  mDiagnostics.Warning(std::move(message));
}

}  // namespace velmora::pcad
