#include "output/XmlFile.h"

#include <optional>
#include <string_view>

#include "pcad/Error.h"
#include "pcad/TextToXML.h"

namespace velmora::output {

namespace {

using pcad::Error;

// An output file whose failures wait: the document is written while the tokens
// are read, but a keyword error comes before any file error, and a file error
// is reported once the whole document is written.
class PatientFile {
 public:
  PatientFile(OutputBatch& batch, const std::string& path) {
    try {
      mFile.emplace(batch, path);
    } catch (const Error& e) {
      mFailure.emplace(e);
    }
  }
  void Write(std::string_view bytes) {
    if (mFailure) return;
    try {
      mFile->Write(bytes);
    } catch (const Error& e) {
      mFailure.emplace(e);
      mFile.reset();
    }
  }
  void Commit() {
    if (mFailure) throw *mFailure;
    mFile->Commit();
  }

 private:
  std::optional<OutputFile> mFile;
  std::optional<Error> mFailure;
};

}  // namespace

pcad::DocumentFlaws TextToXML(pcad::StatusLine& status, const std::string& xmlPath,
                              pcad::TokenList& tokens, OutputBatch& batch, unsigned threads) {
  PatientFile file(batch, xmlPath);
  pcad::DocumentFlaws flaws = pcad::WriteDocument(
      status, tokens, [&](std::string_view bytes) { file.Write(bytes); }, threads);
  tokens.Clear();
  std::string saving = "Saving XML file : ";
  saving += xmlPath;
  status.Set(saving);
  file.Commit();
  return flaws;
}

pcad::DocumentFlaws TextToXML(pcad::StatusLine& status, const std::string& xmlPath,
                              pcad::TokenList& tokens, unsigned threads) {
  OutputBatch batch;
  pcad::DocumentFlaws flaws = TextToXML(status, xmlPath, tokens, batch, threads);
  batch.CommitAll();
  return flaws;
}

}  // namespace velmora::output
