#include "compile_output.h"

#include "compile_lines.h"

void CompileOutputReader::Feed(std::string_view bytes, std::string& shown) {
  marker_.Feed(
      bytes,
      [&](std::string_view piece) { Read(piece, shown); },
      [&](int status) {
        end_status_ = status;
        // A phone line the marker followed without a line end ends here.
        lines_.Finish([this](std::string_view line) { ReadLine(line); });
        if (verdict_per_app_) Judge(true);
      });
}

void CompileOutputReader::Finish(std::string& shown) {
  marker_.Finish([&](std::string_view piece) { Read(piece, shown); });
  lines_.Finish([this](std::string_view line) { ReadLine(line); });
}

void CompileOutputReader::Read(std::string_view bytes, std::string& shown) {
  shown.append(bytes);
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
      announced_.clear();
      break;
    case Kind::kSucceeded: Judge(false); break;
    case Kind::kFailed: Judge(true); break;
    case Kind::kNotInstalled:
      ++not_installed_;
      announced_.clear();
      break;
    case Kind::kOther: break;
  }
}

void CompileOutputReader::Announce(std::string_view app) {
  if (verdict_per_app_) Judge(true);
  announced_.assign(app);
}

void CompileOutputReader::Judge(bool failed) {
  if (failed && !announced_.empty()) AddFailedApp(announced_);
  announced_.clear();
}

void CompileOutputReader::AddFailedApp(std::string_view app) {
  if (failed_.Add(app) == NameList::Added::kNoRoom && !failed_.Contains(app)) ++unlisted_failures_;
}

void CompileOutputReader::AddDoneApp(std::string_view app) {
  if (done_.Bytes() + app.size() <= kMaxDoneBytes) done_.Add(app);
}
