/*
 * Turns the phone's compile output into app lists and counts while passing the bytes on to be
 * shown. Each chunk goes through the marker filter, then the line reader, then ReadLine(), which
 * updates the state the getters report. Finish() comes after the last Feed() and flushes the
 * filter before the line reader, because the filter may still hold bytes of the last line.
 */
#include "compile_output.h"

#include <functional>

#include "compile_lines.h"

namespace {

// Whether `part` lies inside `whole`'s bytes.
bool Within(std::string_view whole, std::string_view part) {
  // std::less_equal orders pointers into different buffers too, where a plain <= gives an
  // unspecified result.
  const std::less_equal<const char*> not_after;
  return not_after(whole.data(), part.data()) && not_after(part.data() + part.size(), whole.data() + whole.size());
}

}  // namespace

void CompileOutputReader::Feed(std::string_view bytes, const ShowBytes& show) {
  marker_.Feed(
      bytes,
      [&](std::string_view piece) { Read(piece, show); },
      [&](int status) {
        end_status_ = status;
        // A phone line the marker followed without a line end ends here.
        lines_.Finish([this](std::string_view line) { ReadLine(line); });
        // Comes after the last line is read, since that line may have brought the announced app's
        // verdict.
        if (verdict_per_app_) Judge(true);
      });
}

void CompileOutputReader::Finish(const ShowBytes& show) {
  marker_.Finish([&](std::string_view piece) { Read(piece, show); });
  lines_.Finish([this](std::string_view line) { ReadLine(line); });
}

void CompileOutputReader::Read(std::string_view bytes, const ShowBytes& show) {
  if (!bytes.empty()) show(bytes);
  reading_ = bytes;
  lines_.Feed(bytes, [this](std::string_view line) { ReadLine(line); });
  reading_ = {};
  // The chunk's bytes may be gone after this call, so a name still announced is copied now.
  KeepAnnounced();
}

void CompileOutputReader::ReadLine(std::string_view text) {
  using Kind = CompileLine::Kind;
  const CompileLine line = ClassifyCompileLine(text);
  switch (line.kind) {
    case Kind::kNumberedApp:
      numbered_ = HowFar{line.number, line.total};
      AddDoneApp(line.app);
      Announce(line.app);
      break;
    case Kind::kAppSucceeded:
      ++verdicts_;
      AddDoneApp(line.app);
      break;
    case Kind::kAppFailed:
      ++verdicts_;
      AddFailedApp(line.app);
      break;
    case Kind::kAppsFailed:
      ForEachFailedApp(line.app, [this](std::string_view app) { AddFailedApp(app); });
      ClearAnnounced();
      break;
    case Kind::kSucceeded: Judge(false); break;
    case Kind::kFailed: Judge(true); break;
    case Kind::kNotInstalled:
      ++not_installed_;
      ClearAnnounced();
      break;
    case Kind::kOther: break;
  }
}

void CompileOutputReader::Announce(std::string_view app) {
  // Judged before the new name is stored, or the new app would take the blame for the old one.
  if (verdict_per_app_) Judge(true);
  announced_ = app;
  // A line that came in two chunks lies in the line reader's buffer, which
  // the next chunk overwrites.
  if (!Within(reading_, app)) KeepAnnounced();
}

void CompileOutputReader::KeepAnnounced() {
  if (announced_.empty()) return;
  announced_kept_.assign(announced_);
  announced_ = {};
}

void CompileOutputReader::ClearAnnounced() {
  announced_ = {};
  announced_kept_.clear();
}

void CompileOutputReader::Judge(bool failed) {
  if (failed && !Announced().empty()) AddFailedApp(Announced());
  ClearAnnounced();
}

void CompileOutputReader::AddFailedApp(std::string_view app) {
  // A name refused for want of room is counted only when the list does not already hold it.
  if (failed_.Add(app) == NameList::Added::kNoRoom && !failed_.Contains(app)) ++unlisted_failures_;
}

void CompileOutputReader::AddDoneApp(std::string_view app) {
  if (done_.empty()) done_.Reserve(kMaxDoneBytes);
  // A name that does not fit is dropped, yet a shorter one after it may still go in, so the kept
  // names can have gaps.
  if (done_.Bytes() + app.size() <= kMaxDoneBytes) done_.Add(app);
}
