#pragma once

// What the timing of how fast a phone's apps start writes on the screen:
// its offer, the question before anything is opened, and the figures, with
// those of the phone's first measurement beside them when there was one.

#include <string>
#include <string_view>
#include <vector>

#include "console/answer.h"
#include "device/phone/start_times.h"

inline constexpr std::string_view kStartTimesOffer =
    "输入 T 并按 Enter, 测一测常用应用的启动速度 (会在手机上逐个打开几个应用).";
// The letter that takes the timing, wherever it is offered.
inline constexpr char kStartTimesLetter = 'T';
inline Offer StartTimesOffer() { return {std::string(kStartTimesOffer), kStartTimesLetter}; }
inline constexpr std::string_view kReadingApps = "正在读取手机上的应用....";
inline constexpr std::string_view kTiming = "测速中, 请不要操作手机....";
inline constexpr char kStartLetter = 'Y';
inline constexpr std::string_view kStartOrBack = "输入 Y 并按 Enter 开始; 直接按 Enter 返回.";

// Why an app was not timed.
enum class NotTimed {
  kNoActivity,    // nothing opens from its icon
  kUnusableName,  // the phone named an activity that cannot be handed back
  kTimedOut,      // the phone gave up waiting for it to show
  kFailed,        // the phone refused to start it
};

struct AppNotTimed {
  std::string app;
  NotTimed why;
};

// Which measurement a screen shows: taken from choice 1, or right after a
// compile of the phone.
enum class StartMoment { kChecking, kAfterCompile };

// Before anything is opened: the apps, what will happen, the question.
std::vector<std::string> StartTimesQuestion(const std::vector<std::string>& apps,
                                            const std::vector<AppNotTimed>& not_timed);

// No app of the user's can be timed: the apps tried and why, if any.
std::vector<std::string> NothingToTime(const std::vector<AppNotTimed>& not_timed);

// The lock screen or a dark screen would be timed, not the app. The offer
// below it tries again.
std::vector<std::string> UnlockFirst();

// The window title's part while it runs: "测速中 2/5 com.tencent.mm 第 3 次".
std::string TimingTitle(std::size_t app_number, std::size_t apps, std::string_view app, std::size_t run);

// A phone's first measurement: each app's median, and the next step.
std::vector<std::string> FirstStartTimes(const std::vector<AppStartTimes>& figures,
                                         const std::vector<AppNotTimed>& not_timed, StartMoment moment);

// A later measurement beside the phone's first (`first_after_compile`: the
// first was itself taken after a compile): each app's figures and change,
// the apps that were not timed, and the verdict in plain words.
std::vector<std::string> ComparedStartTimes(const std::vector<AppStartTimes>& first,
                                            const std::vector<AppStartTimes>& now,
                                            const std::vector<AppNotTimed>& not_timed, StartMoment moment,
                                            bool first_after_compile);

// The phone went away from adb after `timed` of `apps`: the verdict, the
// figures so far (`kept`: as the phone's first) and the next step.
std::vector<std::string> TimingCutShort(std::size_t timed, std::size_t apps, const std::vector<AppStartTimes>& figures,
                                        bool kept);

// The phone did not answer the first question: nothing was opened.
std::vector<std::string> PhoneNotAnswering();
