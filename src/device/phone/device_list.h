#pragma once

// Reading `adb devices -l`.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DeviceRow {
  std::string serial;  // exactly as adb prints it, blanks inside included
  std::string state;   // "device", "offline", "unauthorized", "no permissions", ...
  std::string model;   // the `model:` value; empty when adb gives none
};

struct DeviceList {
  bool listed = false;          // adb printed its "List of devices attached" header
  std::vector<DeviceRow> rows;  // in adb's order
};

// Rows are "SERIAL<blanks>STATE[ key:value ...]". A serial may hold blanks,
// so the state is the last known state word before the first key:value
// field (adb puts the fields after the state and never sanitizes serials).
// Lines that are no such row (the header, "* daemon ..." notes, errors) are
// skipped.
DeviceList ReadDeviceList(std::string_view adb_output);

// The rows adb can run commands on: state "device".
std::vector<DeviceRow> ReadyPhones(const DeviceList& list);

// The other rows (unauthorized, offline, ...), in adb's order.
std::vector<DeviceRow> UnusablePhones(const DeviceList& list);
