#include "device/mdns/dns_message.h"

#include <algorithm>
#include <cctype>

namespace mdns {
namespace {

constexpr std::uint16_t kClassIn = 1;
constexpr std::uint16_t kTopBit = 0x8000;  // QU in a question, cache-flush in a record
constexpr std::uint16_t kResponseFlag = 0x8000;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kMaxNameBytes = 255;  // on the wire, with the length bytes
constexpr std::size_t kMaxLabelBytes = 63;
// A name of a few labels needs a pointer or two; a chain of many would make
// every name cost a pass over the message.
constexpr int kMaxPointers = 16;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameLabel(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

void PutShort(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

// Labels longer than a label may be are cut to size: a name of ours never
// has one, and the question stays well formed.
void PutName(std::string& out, const Name& name) {
  for (const std::string& label : name) {
    const std::size_t size = std::min(label.size(), kMaxLabelBytes);
    out.push_back(static_cast<char>(size));
    out.append(label, 0, size);
  }
  out.push_back('\0');
}

// Reads forward through the message; any read past its end leaves the
// reader failed, and a failed reader reads nothing more.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool failed() const { return failed_; }
  std::size_t offset() const { return offset_; }

  std::uint8_t Byte() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(bytes_[offset_++]);
  }
  std::uint16_t Short() {
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>((high << 8) | Byte());
  }
  std::uint32_t Long() {
    const std::uint32_t high = Short();
    return (high << 16) | Short();
  }
  std::string Bytes(std::size_t count) {
    if (!Need(count)) return {};
    std::string out(bytes_.substr(offset_, count));
    offset_ += count;
    return out;
  }
  void Skip(std::size_t count) {
    if (Need(count)) offset_ += count;
  }

  // A name at the reader's place, following compression pointers. Each
  // pointer must point below the place the name began, or the place the
  // last pointer led to: the offsets fall at each jump, so the reading ends.
  Name ReadName() {
    Name name;
    std::size_t at = offset_;
    std::size_t floor = offset_;  // a pointer must point below this
    std::size_t wire_bytes = 1;   // the final zero
    bool jumped = false;
    int pointers = 0;
    while (!failed_) {
      if (at >= bytes_.size()) return Failed();
      const auto length = static_cast<std::uint8_t>(bytes_[at]);
      if ((length & 0xC0) == 0xC0) {
        if (at + 1 >= bytes_.size()) return Failed();
        const std::size_t target = ((length & 0x3Fu) << 8) | static_cast<std::uint8_t>(bytes_[at + 1]);
        if (target >= floor || ++pointers > kMaxPointers) return Failed();
        if (!jumped) offset_ = at + 2;
        jumped = true;
        floor = target;
        at = target;
        continue;
      }
      if ((length & 0xC0) != 0) return Failed();  // the reserved label kinds
      if (length == 0) {
        if (!jumped) offset_ = at + 1;
        return name;
      }
      wire_bytes += 1 + length;
      if (wire_bytes > kMaxNameBytes || at + 1 + length > bytes_.size()) return Failed();
      name.emplace_back(bytes_.substr(at + 1, length));
      at += 1 + length;
    }
    return {};
  }

 private:
  bool Need(std::size_t count) {
    if (failed_ || count > bytes_.size() - offset_) {
      failed_ = true;
      return false;
    }
    return true;
  }
  Name Failed() {
    failed_ = true;
    return {};
  }

  std::string_view bytes_;
  std::size_t offset_ = 0;
  bool failed_ = false;
};

// A record's data, read within its stated length; whatever its type needs
// must fill that length exactly.
bool ReadData(Reader& reader, Record& record, std::size_t data_length) {
  const std::size_t end = reader.offset() + data_length;
  switch (record.type) {
    case kTypePtr: record.target = reader.ReadName(); break;
    case kTypeSrv:
      reader.Short();  // priority
      reader.Short();  // weight
      record.port = reader.Short();
      record.target = reader.ReadName();
      break;
    case kTypeA:
      if (data_length != 4) return false;
      record.address = reader.Long();
      break;
    case kTypeTxt:
      while (!reader.failed() && reader.offset() < end) {
        std::string text = reader.Bytes(reader.Byte());
        if (record.strings.size() < kMaxTxtStrings) record.strings.push_back(std::move(text));
      }
      break;
    default: reader.Skip(data_length);
  }
  return !reader.failed() && reader.offset() == end;
}

}  // namespace

bool SameName(const Name& a, const Name& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLabel);
}

std::string BuildQuery(const std::vector<Question>& questions) {
  const std::size_t count = std::min(questions.size(), kMaxQuestions);
  std::string out;
  PutShort(out, 0);  // ID: multicast DNS asks with 0
  PutShort(out, 0);  // flags: a standard query
  PutShort(out, static_cast<std::uint16_t>(count));
  PutShort(out, 0);
  PutShort(out, 0);
  PutShort(out, 0);
  for (std::size_t i = 0; i < count; ++i) {
    PutName(out, questions[i].name);
    PutShort(out, questions[i].type);
    PutShort(out, kClassIn | kTopBit);
  }
  return out;
}

std::optional<Message> ReadMessage(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || bytes.size() > kMaxMessageBytes) return std::nullopt;
  Reader reader(bytes);
  Message message;
  message.id = reader.Short();
  message.response = (reader.Short() & kResponseFlag) != 0;
  const std::uint16_t questions = reader.Short();
  const std::size_t records = std::size_t{reader.Short()} + reader.Short() + reader.Short();
  for (std::uint16_t i = 0; i < questions && !reader.failed(); ++i) {
    reader.ReadName();
    reader.Skip(4);  // type, class
  }
  for (std::size_t i = 0; i < records && !reader.failed(); ++i) {
    Record record;
    record.name = reader.ReadName();
    record.type = reader.Short();
    const std::uint16_t record_class = reader.Short() & ~kTopBit;
    record.ttl = reader.Long();
    const std::uint16_t data_length = reader.Short();
    if (reader.failed() || !ReadData(reader, record, data_length)) return std::nullopt;
    const bool read_here =
        record.type == kTypePtr || record.type == kTypeSrv || record.type == kTypeA || record.type == kTypeTxt;
    if (!read_here || record_class != kClassIn) continue;
    if (message.records.size() == kMaxRecords) return std::nullopt;
    message.records.push_back(std::move(record));
  }
  if (reader.failed()) return std::nullopt;
  return message;
}

}  // namespace mdns
