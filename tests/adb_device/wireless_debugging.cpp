// A phone's wireless debugging (Android 11 and later), for tests: the pairing
// port that `adb pair HOST:PORT CODE` talks to, and the port that `adb
// connect` reaches afterwards, where adb's protocol runs inside TLS.
//
//   wireless-debugging --phone-port PORT [--guid GUID]
//
// It reads the pairing code from the first line of its input, listens on two
// loopback ports the system picks and prints "PAIRING-PORT CONNECT-PORT" once
// it does, then "paired" after each host that paired; it serves until it is
// terminated.
//
// Pairing: TLS 1.3 (each side's certificate taken as it is), then SPAKE2 over
// the code followed by 64 bytes exported from the TLS session, a key derived
// from its result for AES-128-GCM, and each side's 8 KiB peer info sealed with
// it: the phone's GUID one way, the host's adb public key the other. A wrong
// code shows as peer info that does not open; the phone then hangs up.
//
// Connecting: the host's CNXN is answered with STLS, both switch to TLS 1.3 on
// the same socket, and the phone takes only a client certificate whose key was
// received by pairing. After that the host's CNXN and everything else is
// relayed to the emulated phone's own (plain) adb port, so one emulated phone
// serves both its cable and its Wi-Fi; while it is unplugged, the connect port
// is closed too.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/aead.h>
#include <openssl/base64.h>
#include <openssl/bn.h>
#include <openssl/curve25519.h>
#include <openssl/digest.h>
#include <openssl/ec_key.h>
#include <openssl/evp.h>
#include <openssl/hkdf.h>
#include <openssl/nid.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// adb's transport: six little-endian words, then the payload.
constexpr size_t kPacketHeaderSize = 24;
constexpr uint32_t kCnxn = 0x4e584e43;
constexpr uint32_t kStls = 0x534c5453;
constexpr uint32_t kStlsVersion = 0x01000000;
constexpr uint32_t kMaxPacketPayload = 1024 * 1024;

// Pairing packets: version, type, big-endian payload size.
constexpr size_t kPairingHeaderSize = 6;
constexpr uint8_t kPairingVersion = 1;
constexpr uint8_t kSpake2Message = 0;
constexpr uint8_t kPeerInfoMessage = 1;
constexpr size_t kPeerInfoSize = 8192;
constexpr uint32_t kMaxPairingPayload = 2 * kPeerInfoSize;
constexpr uint8_t kRsaPublicKeyInfo = 0;
constexpr uint8_t kDeviceGuidInfo = 1;
constexpr size_t kExportedKeySize = 64;
constexpr size_t kCipherKeySize = 16;
// Both with their terminating NUL, as adb uses them.
constexpr char kExportLabel[] = "adb-label";
constexpr uint8_t kClientName[] = "adb pair client";
constexpr uint8_t kServerName[] = "adb pair server";
// Without it.
constexpr char kCipherKeyInfo[] = "adb pairing_auth aes-128-gcm key";

// adb's RSA public key: modulus length in words, n0inv, modulus and R^2 mod n
// (little-endian), exponent.
constexpr size_t kModulusSize = 256;
constexpr size_t kAdbPublicKeySize = 4 + 4 + kModulusSize + kModulusSize + 4;

struct Options {
  uint16_t phone_port = 0;
  std::string guid = "adb-kestrova-test";
  std::string code;
};

uint32_t LittleEndian32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// --- sockets ---------------------------------------------------------------

bool ReadExactly(int fd, uint8_t* out, size_t size) {
  while (size > 0) {
    ssize_t got = read(fd, out, size);
    if (got <= 0) return false;
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t sent = write(fd, data, size);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A listening socket on loopback port `port`, or one the system picks for 0
// (then in `port`). Its port may still hold connections of a listener before it.
int Listen(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  sockaddr_in address = Loopback(*port);
  socklen_t size = sizeof(address);
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    perror("wireless-debugging: listen");
    exit(1);
  }
  *port = ntohs(address.sin_port);
  return fd;
}

int ConnectToPhone(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

bool PhoneAnswers(uint16_t port) {
  int fd = ConnectToPhone(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void TakeConnection(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// --- TLS -------------------------------------------------------------------

bool SslReadExactly(SSL* ssl, uint8_t* out, size_t size) {
  while (size > 0) {
    int got = SSL_read(ssl, out, static_cast<int>(size));
    if (got <= 0) return false;
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool SslWriteAll(SSL* ssl, const uint8_t* data, size_t size) {
  return size == 0 || SSL_write(ssl, data, static_cast<int>(size)) == static_cast<int>(size);
}

// The phone's own TLS identity, made afresh at each start: hosts take any
// certificate from a phone.
struct Identity {
  bssl::UniquePtr<EVP_PKEY> key{EVP_PKEY_new()};
  bssl::UniquePtr<X509> certificate{X509_new()};

  Identity() {
    EC_KEY* ec = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
    X509* x509 = certificate.get();
    X509_NAME* name = X509_get_subject_name(x509);
    const auto* common_name = reinterpret_cast<const uint8_t*>("Kestrova test phone");
    if (ec == nullptr || !EC_KEY_generate_key(ec) || !EVP_PKEY_assign_EC_KEY(key.get(), ec) ||
        !X509_set_version(x509, X509_VERSION_3) || !ASN1_INTEGER_set(X509_get_serialNumber(x509), 1) ||
        !X509_gmtime_adj(X509_getm_notBefore(x509), -3600) || !X509_gmtime_adj(X509_getm_notAfter(x509), 24L * 3600) ||
        !X509_set_pubkey(x509, key.get()) ||
        !X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, common_name, -1, -1, 0) ||
        !X509_set_issuer_name(x509, name) || !X509_sign(x509, key.get(), EVP_sha256())) {
      fprintf(stderr, "wireless-debugging: no TLS identity\n");
      exit(1);
    }
  }
};

// A TLS 1.3 server context that asks for the client's certificate and hands
// it to `verify`.
bssl::UniquePtr<SSL_CTX> ServerContext(const Identity& identity, int (*verify)(X509_STORE_CTX*, void*),
                                       void* argument) {
  bssl::UniquePtr<SSL_CTX> context(SSL_CTX_new(TLS_method()));
  if (!context || !SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION) ||
      !SSL_CTX_set_max_proto_version(context.get(), TLS1_3_VERSION) ||
      !SSL_CTX_use_certificate(context.get(), identity.certificate.get()) ||
      !SSL_CTX_use_PrivateKey(context.get(), identity.key.get())) {
    fprintf(stderr, "wireless-debugging: no TLS context\n");
    exit(1);
  }
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  SSL_CTX_set_cert_verify_callback(context.get(), verify, argument);
  return context;
}

bssl::UniquePtr<SSL> Accept(SSL_CTX* context, int fd) {
  bssl::UniquePtr<SSL> ssl(SSL_new(context));
  if (!ssl || !SSL_set_fd(ssl.get(), fd) || SSL_accept(ssl.get()) != 1) return nullptr;
  return ssl;
}

// --- the keys paired ---------------------------------------------------------

// adb's text form of a public key, "BASE64 user@host", as an RSA key.
bssl::UniquePtr<EVP_PKEY> ParseAdbPublicKey(const std::string& text) {
  std::string encoded = text.substr(0, text.find(' '));
  Bytes raw(encoded.size());
  size_t size = 0;
  if (!EVP_DecodeBase64(
          raw.data(), &size, raw.size(), reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()) ||
      size != kAdbPublicKeySize || LittleEndian32(raw.data()) != kModulusSize / 4) {
    return nullptr;
  }
  bssl::UniquePtr<BIGNUM> modulus(BN_le2bn(raw.data() + 8, kModulusSize, nullptr));
  bssl::UniquePtr<BIGNUM> exponent(BN_new());
  bssl::UniquePtr<RSA> rsa(RSA_new());
  bssl::UniquePtr<EVP_PKEY> key(EVP_PKEY_new());
  if (!modulus || !exponent || !rsa || !key ||
      !BN_set_word(exponent.get(), LittleEndian32(raw.data() + 8 + 2 * kModulusSize)) ||
      !RSA_set0_key(rsa.get(), modulus.get(), exponent.get(), nullptr)) {
    return nullptr;
  }
  // The key owns them now.
  static_cast<void>(modulus.release());
  static_cast<void>(exponent.release());
  if (!EVP_PKEY_assign_RSA(key.get(), rsa.release())) return nullptr;
  return key;
}

class PairedKeys {
 public:
  void Add(bssl::UniquePtr<EVP_PKEY> key) {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.push_back(std::move(key));
  }

  bool Has(const EVP_PKEY* key) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& paired : keys_) {
      if (EVP_PKEY_cmp(paired.get(), key) == 1) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<bssl::UniquePtr<EVP_PKEY>> keys_;
};

// The connect port's check: the client's certificate carries a paired key.
int TakeOnlyPairedKeys(X509_STORE_CTX* store, void* paired_keys) {
  X509* certificate = X509_STORE_CTX_get0_cert(store);
  bssl::UniquePtr<EVP_PKEY> key(certificate ? X509_get_pubkey(certificate) : nullptr);
  return key && static_cast<PairedKeys*>(paired_keys)->Has(key.get()) ? 1 : 0;
}

// The pairing port's: any certificate, the code proves who the host is.
int TakeAnyCertificate(X509_STORE_CTX* /*store*/, void* /*argument*/) { return 1; }

// --- pairing ---------------------------------------------------------------

// AES-128-GCM with a key derived from SPAKE2's result; each direction counts
// its messages as the nonce.
class PairingCipher {
 public:
  bool Init(const uint8_t* key_material, size_t size) {
    std::array<uint8_t, kCipherKeySize> key{};
    return HKDF(key.data(),
                key.size(),
                EVP_sha256(),
                key_material,
                size,
                nullptr,
                0,
                reinterpret_cast<const uint8_t*>(kCipherKeyInfo),
                sizeof(kCipherKeyInfo) - 1) &&
           EVP_AEAD_CTX_init(
               context_.get(), EVP_aead_aes_128_gcm(), key.data(), key.size(), EVP_AEAD_DEFAULT_TAG_LENGTH, nullptr);
  }

  Bytes Seal(const Bytes& plain) {
    Bytes sealed(plain.size() + EVP_AEAD_max_overhead(EVP_aead_aes_128_gcm()));
    size_t size = 0;
    std::array<uint8_t, 12> nonce = Nonce(sent_++);
    if (!EVP_AEAD_CTX_seal(context_.get(),
                           sealed.data(),
                           &size,
                           sealed.size(),
                           nonce.data(),
                           nonce.size(),
                           plain.data(),
                           plain.size(),
                           nullptr,
                           0)) {
      return {};
    }
    sealed.resize(size);
    return sealed;
  }

  // Empty when it does not open: sealed with another key.
  Bytes Open(const Bytes& sealed) {
    Bytes plain(sealed.size());
    size_t size = 0;
    std::array<uint8_t, 12> nonce = Nonce(received_++);
    if (!EVP_AEAD_CTX_open(context_.get(),
                           plain.data(),
                           &size,
                           plain.size(),
                           nonce.data(),
                           nonce.size(),
                           sealed.data(),
                           sealed.size(),
                           nullptr,
                           0)) {
      return {};
    }
    plain.resize(size);
    return plain;
  }

 private:
  static std::array<uint8_t, 12> Nonce(uint64_t count) {
    std::array<uint8_t, 12> nonce{};
    for (size_t i = 0; i < 8; ++i) nonce[i] = static_cast<uint8_t>(count >> (8 * i));
    return nonce;
  }

  bssl::ScopedEVP_AEAD_CTX context_;
  uint64_t sent_ = 0;
  uint64_t received_ = 0;
};

bool WritePairingPacket(SSL* ssl, uint8_t type, const Bytes& payload) {
  auto size = static_cast<uint32_t>(payload.size());
  std::array<uint8_t, kPairingHeaderSize> header = {kPairingVersion,
                                                    type,
                                                    static_cast<uint8_t>(size >> 24),
                                                    static_cast<uint8_t>(size >> 16),
                                                    static_cast<uint8_t>(size >> 8),
                                                    static_cast<uint8_t>(size)};
  return SslWriteAll(ssl, header.data(), header.size()) && SslWriteAll(ssl, payload.data(), payload.size());
}

// The payload of the next packet, empty if it is not of `type` or not sound.
Bytes ReadPairingPacket(SSL* ssl, uint8_t type) {
  std::array<uint8_t, kPairingHeaderSize> header{};
  if (!SslReadExactly(ssl, header.data(), header.size()) || header[0] != kPairingVersion || header[1] != type) {
    return {};
  }
  uint32_t size = static_cast<uint32_t>(header[2]) << 24 | header[3] << 16 | header[4] << 8 | header[5];
  if (size == 0 || size > kMaxPairingPayload) return {};
  Bytes payload(size);
  if (!SslReadExactly(ssl, payload.data(), payload.size())) return {};
  return payload;
}

// SPAKE2 over the code and the session's exported key: the cipher both
// sides derive, the same one only if both used the same code.
bool AgreeOnCipher(SSL* ssl, const std::string& code, PairingCipher* cipher) {
  Bytes password(code.begin(), code.end());
  password.resize(code.size() + kExportedKeySize);
  if (!SSL_export_keying_material(
          ssl, password.data() + code.size(), kExportedKeySize, kExportLabel, sizeof(kExportLabel), nullptr, 0, 0)) {
    return false;
  }
  bssl::UniquePtr<SPAKE2_CTX> spake(
      SPAKE2_CTX_new(spake2_role_bob, kServerName, sizeof(kServerName), kClientName, sizeof(kClientName)));
  Bytes ours(SPAKE2_MAX_MSG_SIZE);
  size_t size = 0;
  if (!spake || !SPAKE2_generate_msg(spake.get(), ours.data(), &size, ours.size(), password.data(), password.size())) {
    return false;
  }
  ours.resize(size);
  if (!WritePairingPacket(ssl, kSpake2Message, ours)) return false;
  Bytes theirs = ReadPairingPacket(ssl, kSpake2Message);
  std::array<uint8_t, SPAKE2_MAX_KEY_SIZE> key_material{};
  return !theirs.empty() && theirs.size() <= SPAKE2_MAX_MSG_SIZE &&
         SPAKE2_process_msg(
             spake.get(), key_material.data(), &size, key_material.size(), theirs.data(), theirs.size()) &&
         cipher->Init(key_material.data(), size);
}

// One host's pairing: on success its public key joins `paired_keys`. The
// host sends its peer info before it reads the phone's, so the phone takes
// the key before it answers: once `adb pair` reports success, `adb connect`
// is let in (a phone that answered first could still be storing the key).
// With a wrong code the phone hangs up without answering.
void Pair(SSL* ssl, const Options& options, PairedKeys* paired_keys) {
  PairingCipher cipher;
  if (!AgreeOnCipher(ssl, options.code, &cipher)) return;
  Bytes their_info = cipher.Open(ReadPairingPacket(ssl, kPeerInfoMessage));
  if (their_info.size() != kPeerInfoSize || their_info[0] != kRsaPublicKeyInfo) {
    fprintf(stderr, "wireless-debugging: pairing refused (wrong code or broken peer info)\n");
    return;
  }
  their_info.back() = 0;
  bssl::UniquePtr<EVP_PKEY> key = ParseAdbPublicKey(reinterpret_cast<const char*>(their_info.data() + 1));
  if (!key) {
    fprintf(stderr, "wireless-debugging: the host's public key does not parse\n");
    return;
  }
  paired_keys->Add(std::move(key));
  Bytes our_info(kPeerInfoSize);
  our_info[0] = kDeviceGuidInfo;
  std::copy_n(options.guid.begin(), std::min(options.guid.size(), kPeerInfoSize - 2), our_info.begin() + 1);
  if (!WritePairingPacket(ssl, kPeerInfoMessage, cipher.Seal(our_info))) return;
  // What the phone does next: its pairing dialog closes and it advertises
  // its connect service (adb_lab.py reads this line).
  fputs("paired\n", stdout);
  fflush(stdout);
}

// --- adb over TLS ------------------------------------------------------------

// One adb packet, header and payload, as it came.
bool ReadAdbPacket(int fd, Bytes* packet) {
  packet->resize(kPacketHeaderSize);
  if (!ReadExactly(fd, packet->data(), kPacketHeaderSize)) return false;
  uint32_t length = LittleEndian32(packet->data() + 12);
  if (length > kMaxPacketPayload) return false;
  packet->resize(kPacketHeaderSize + length);
  return ReadExactly(fd, packet->data() + kPacketHeaderSize, length);
}

uint32_t Command(const Bytes& packet) { return LittleEndian32(packet.data()); }

bool SendStls(int fd) {
  std::array<uint32_t, 6> words = {kStls, kStlsVersion, 0, 0, 0, ~kStls};
  std::array<uint8_t, kPacketHeaderSize> header{};
  for (size_t i = 0; i < header.size(); ++i) header[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
  return WriteAll(fd, header.data(), header.size());
}

// Writes all of `data` into TLS on a non-blocking socket.
bool SslSendAll(SSL* ssl, int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    int sent = SSL_write(ssl, data, static_cast<int>(size));
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    int error = SSL_get_error(ssl, sent);
    if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) return false;
    pollfd wait = {fd, static_cast<short>(error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
    poll(&wait, 1, -1);
  }
  return true;
}

// Both ways until either side hangs up.
void Relay(SSL* ssl, int host, int phone) {
  fcntl(host, F_SETFL, fcntl(host, F_GETFL) | O_NONBLOCK);
  std::vector<uint8_t> buffer(size_t{64} * 1024);
  for (;;) {
    std::array<pollfd, 2> waits = {pollfd{host, POLLIN, 0}, pollfd{phone, POLLIN, 0}};
    poll(waits.data(), waits.size(), SSL_pending(ssl) > 0 ? 0 : -1);
    if (waits[0].revents != 0 || SSL_pending(ssl) > 0) {
      int got = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()));
      if (got > 0) {
        if (!WriteAll(phone, buffer.data(), static_cast<size_t>(got))) return;
      } else if (SSL_get_error(ssl, got) != SSL_ERROR_WANT_READ) {
        return;
      }
    }
    if (waits[1].revents != 0) {
      ssize_t got = read(phone, buffer.data(), buffer.size());
      if (got <= 0 || !SslSendAll(ssl, host, buffer.data(), static_cast<size_t>(got))) return;
    }
  }
}

// The host answers STLS with STLS, but from another thread than the one that
// starts its TLS handshake: its STLS comes either before its TLS hello, and
// is taken here, or inside TLS once the handshake is done, and the phone,
// online by then, ignores it as it ignores any packet it does not know.
bssl::UniquePtr<SSL> SwitchToTls(int host, SSL_CTX* context) {
  constexpr uint8_t kTlsHandshakeRecord = 0x16;
  uint8_t first = 0;
  if (recv(host, &first, 1, MSG_PEEK) != 1) return nullptr;
  Bytes answer;
  if (first != kTlsHandshakeRecord && (!ReadAdbPacket(host, &answer) || Command(answer) != kStls)) return nullptr;
  return Accept(context, host);
}

// The connect port follows the emulated phone: while the phone is unplugged
// (its own port refuses), this port is closed too, so that the host's
// attempts to reconnect are refused as a phone gone from the network refuses
// them; it opens again, on the same port, once the phone is back.
class ConnectPort {
 public:
  explicit ConnectPort(uint16_t phone_port) : phone_port_(phone_port) { listener_ = Listen(&port_); }

  uint16_t Port() const { return port_; }

  // Serves each host in a thread of its own, for ever.
  void Serve(SSL_CTX* context) {
    for (;;) {
      for (int host; (host = accept(listener_, nullptr, nullptr)) >= 0 || errno == EINTR;) {
        if (host < 0) continue;
        TakeConnection(host);
        std::thread([this, host, context] {
          ServeHost(host, context);
          close(host);
        }).detach();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        close(listener_);
        listener_ = -1;
      }
      while (!PhoneAnswers(phone_port_)) usleep(20 * 1000);
      std::lock_guard<std::mutex> lock(mutex_);
      listener_ = Listen(&port_);
    }
  }

 private:
  void ServeHost(int host, SSL_CTX* context) {
    int phone = ConnectToPhone(phone_port_);
    if (phone < 0) {
      ClosedIfUnplugged();
      return;
    }
    Bytes connect;
    bssl::UniquePtr<SSL> ssl;
    if (ReadAdbPacket(host, &connect) && Command(connect) == kCnxn && SendStls(host) &&
        (ssl = SwitchToTls(host, context)) &&
        // The phone hears the host's greeting as if it came straight to it.
        WriteAll(phone, connect.data(), connect.size())) {
      Relay(ssl.get(), host, phone);
    }
    close(phone);
    ClosedIfUnplugged();
  }

  // Wakes up Serve's accept when the phone is gone.
  void ClosedIfUnplugged() {
    if (PhoneAnswers(phone_port_)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  }

  const uint16_t phone_port_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  int listener_ = -1;
};

// --- serving -----------------------------------------------------------------

template <typename Serve>
void AcceptForever(int listener, Serve serve) {
  for (;;) {
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    TakeConnection(fd);
    std::thread([fd, serve] {
      serve(fd);
      close(fd);
    }).detach();
  }
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    if (name == "--phone-port") {
      options.phone_port = static_cast<uint16_t>(std::stoi(argv[i + 1]));
    } else if (name == "--guid") {
      options.guid = argv[i + 1];
    }
  }
  if (options.phone_port == 0 || !std::getline(std::cin, options.code) || options.code.empty()) {
    fprintf(stderr, "usage: wireless-debugging --phone-port PORT [--guid GUID] < code\n");
    exit(2);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  signal(SIGPIPE, SIG_IGN);
  Identity identity;
  PairedKeys paired_keys;
  bssl::UniquePtr<SSL_CTX> pairing_context = ServerContext(identity, TakeAnyCertificate, nullptr);
  bssl::UniquePtr<SSL_CTX> adb_context = ServerContext(identity, TakeOnlyPairedKeys, &paired_keys);
  uint16_t pairing_port = 0;
  int pairing_listener = Listen(&pairing_port);
  ConnectPort connect_port(options.phone_port);
  printf("%u %u\n", pairing_port, connect_port.Port());
  fflush(stdout);
  std::thread([&] {
    AcceptForever(pairing_listener, [&](int fd) {
      bssl::UniquePtr<SSL> ssl = Accept(pairing_context.get(), fd);
      if (ssl) Pair(ssl.get(), options, &paired_keys);
    });
  }).detach();
  connect_port.Serve(adb_context.get());
}
