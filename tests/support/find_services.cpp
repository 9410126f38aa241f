// Asks the local networks for adb's wireless services through the program's
// own querier and prints what it hands out, one service a line:
//
//   find-services pairing|connect [INSTANCE] [WAIT-MS]
//
// prints "INSTANCE ADDRESS:PORT KEY=VALUE..." per service, or "failure:
// REASON" when no question could go out (exit status 2). Tests run it in a
// network of their own against emulated phones and hostile responders.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "device/mdns/find_services.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: find-services pairing|connect [INSTANCE] [WAIT-MS]\n");
    return 64;
  }
  const std::string type = argv[1];
  mdns::ServiceQuery query;
  query.type = type == "connect" ? mdns::ServiceType::kConnect : mdns::ServiceType::kPairing;
  if (argc > 2) query.instance = argv[2];
  if (argc > 3) query.wait = std::chrono::milliseconds(std::atoi(argv[3]));
  const mdns::FindOutcome outcome = mdns::FindServices(query);
  if (outcome.failure) {
    std::printf("failure: %s\n", outcome.failure->c_str());
    return 2;
  }
  for (const mdns::FoundService& service : outcome.services) {
    std::string line = service.instance + " " + service.HostPort();
    for (const auto& [key, value] : service.txt) line += " " + key + "=" + value;
    std::printf("%s\n", line.c_str());
  }
  return 0;
}
