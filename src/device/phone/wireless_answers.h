#pragma once

// What `adb pair` and `adb connect` said, read from their words: adb 33
// reports every pairing failure with exit status 0 on its output, newer
// releases with "error: ..." on its errors and status 1, and `adb connect`
// exits with 0 whatever happened. Both streams are read together.

#include <string>
#include <string_view>

// Why adb could not reach the phone's address, where its words tell.
enum class Unreachable {
  kRefused,   // nothing listens there: the phone shows another port now
  kTimedOut,  // no answer at all: another network, or a firewall
  kUnknown,   // adb names no cause (adb 33's pairing client never does)
};

struct PairAnswer {
  enum Kind {
    kPaired,
    kWrongCode,      // the phone refused the code, or dropped the link
    kUnreachable,    // see `why`
    kNoPairCommand,  // an adb older than 30 (Debian's 29.0.6)
    kOther,          // anything else: adb's own words say what
  } kind = kOther;
  Unreachable why = Unreachable::kUnknown;
};

PairAnswer ReadPairAnswer(std::string_view output);

// Once paired: the name the phone advertises its connect service under
// ("Successfully paired to ... [guid=adb-R58M123ABC-XyZ12a]"), letters,
// digits, '.', '_' and '-' only, at most 63 of them (a DNS label); empty
// where adb named none so.
std::string ReadPairedGuid(std::string_view output);

struct ConnectAnswer {
  enum Kind {
    kConnected,
    kAlreadyConnected,
    kNotAuthenticated,  // the phone no longer trusts this computer's key
    kUnreachable,       // see `why`
    kOther,
  } kind = kOther;
  Unreachable why = Unreachable::kUnknown;
};

ConnectAnswer ReadConnectAnswer(std::string_view output);
