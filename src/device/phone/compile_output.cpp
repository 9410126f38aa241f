/*
 * Output passes through the marker filter, then Read() shows each piece and cuts it into lines,
 * and ReadLine() turns those into counts and app names. The name in `announced_` links the lines:
 * a numbered line sets it, and a later verdict, closing line or end marker settles it. Finish()
 * belongs after the last Feed(), or held-back bytes and an unended last line stay unread.
 */
#include "compile_output.h"

#include "compile_lines.h"

void CompileOutputReader::Feed(std::string_view bytes, const ShowBytes& show) {
  marker_.Feed(
      bytes,
      [&](std::string_view piece) { Read(piece, show); },
      [&](int status) {
        end_status_ = status;
        // A phone line the marker followed without a line end ends here.
        lines_.Finish([this](std::string_view line) { ReadLine(line); });
        // Comes after the last line is read: an unended "Success" there must clear the app before
        // it is judged failed.
        if (verdict_per_app_) Judge(true);
      });
}

void CompileOutputReader::Finish(const ShowBytes& show) {
  marker_.Finish([&](std::string_view piece) { Read(piece, show); });
  lines_.Finish([this](std::string_view line) { ReadLine(line); });
}

void CompileOutputReader::Read(std::string_view bytes, const ShowBytes& show) {
  if (!bytes.empty()) show(bytes);
  lines_.Feed(bytes, [this](std::string_view line) { ReadLine(line); });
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
      // The line names its failures itself, so the announced app is not added; after "7/7: PKG",
      // Reported() goes from 6 to 7.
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
  // Must run before the new name overwrites the old one.
  if (verdict_per_app_) Judge(true);
  announced_.assign(app);
}

void CompileOutputReader::ClearAnnounced() { announced_.clear(); }

void CompileOutputReader::Judge(bool failed) {
  if (failed && !announced_.empty()) AddFailedApp(announced_);
  ClearAnnounced();
}

AppNames CompileOutputReader::TakeFailedApps() {
  failed_listed_.clear();
  failed_room_ = 0;
  return std::exchange(failed_, {});
}

void CompileOutputReader::AddFailedApp(std::string_view app) {
  // A full list takes nothing more; a failure it does not hold is counted.
  if (failed_room_ + 2 * app.size() > kMaxListedBytes) {
    // An app left off the list counts again each time it is named.
    if (!failed_listed_.contains(app)) ++unlisted_failures_;
    return;
  }
  if (!failed_listed_.emplace(app).second) return;
  failed_.Add(app);
  failed_room_ += 2 * app.size();
}

void CompileOutputReader::AddDoneApp(std::string_view app) {
  if (done_.empty()) done_.Reserve(kMaxDoneBytes);
  // A name too long for the remaining room is dropped, yet a shorter one may still fit later.
  if (done_.Bytes() + app.size() <= kMaxDoneBytes) done_.Add(app);
}
