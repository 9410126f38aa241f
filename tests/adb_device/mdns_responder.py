"""A phone's multicast DNS responder, for tests: it answers DNS-SD questions
for adb's wireless services as Android's responders do, on the loopback of
a network namespace of the test's own (tests/support/in_mdns_netns), and
nowhere else.

Two forms, as the phone's Android release answers:
- "nsd": the system's own advertiser (NsdManager, Android 14 and later):
  ID 0, no question, cache-flush bits, TTLs of 4500 s (PTR, TXT) and 120 s,
  the PTR answer then TXT, SRV, A, AAAA and NSEC; its answer goes by unicast
  to a question that asks for it only where its unicast replies are switched
  on, so `multicast_replies` has it answer to the group, as it does without;
- "mdnsd": mDNSResponder (Android 11-13), answering a question from another
  port than 5353: the ID and question echoed, TTLs of 10 s, no cache-flush
  bit, the PTR answer then SRV, TXT and A.
Names are compressed as both do. What a service says is taken as given, so
a hostile responder is one with hostile services: a name with shell
metacharacters, port 0, a public address, or `extra_addresses` that give a
phone's host name another address (hostile_responder has them all), or one
that answers from an address outside the querier's networks (`reply_from`).

    with Responder() as responder:
        responder.advertise(PAIRING, "kestrova-7Kq2Xw9PzM", 37123)
        ...
        responder.withdraw(PAIRING, "kestrova-7Kq2Xw9PzM")

Run as a program it advertises the services named on its command line until
it is ended: mdns_responder.py [--form nsd|mdnsd] [--interface ADDRESS]
[--reply-from ADDRESS] [--address ADDRESS] TYPE INSTANCE PORT [TXT...] (TYPE
pairing or connect); it prints "ready" once it answers.
"""

import argparse
import fcntl
import select
import signal
import socket
import struct
import sys
import threading

GROUP = "224.0.0.251"
PORT = 5353
LOOPBACK = "127.0.0.1"
PAIRING = "_adb-tls-pairing._tcp.local"
CONNECT = "_adb-tls-connect._tcp.local"
TYPE_A, TYPE_PTR, TYPE_TXT, TYPE_AAAA, TYPE_SRV, TYPE_NSEC, TYPE_ANY = 1, 12, 16, 28, 33, 47, 255
CLASS_IN, TOP_BIT = 1, 0x8000
IFF_MULTICAST = 0x1000
SIOCGIFFLAGS = 0x8913


def loopback_takes_multicast():
    """Whether this is a test network: loopback up with multicast, which no
    ordinary machine's loopback has (asked of the kernel: /sys shows the
    network it was mounted in)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack_from("16sH", fcntl.ioctl(probe.fileno(), SIOCGIFFLAGS, request))[1]
    return flags & IFF_MULTICAST != 0


def labels(dotted):
    return [label.encode() for label in dotted.split(".")]


class Service:
    def __init__(self, service_type, instance, port, address, host, txt):
        self.type = labels(service_type)
        self.instance = instance.encode() if isinstance(instance, str) else instance
        self.port = port
        self.address = address
        self.host = labels(host)
        self.txt = [entry.encode() if isinstance(entry, str) else entry for entry in txt]

    def full_name(self):
        return [self.instance] + self.type


def same_name(a, b):
    return [label.lower() for label in a] == [label.lower() for label in b]


class Writer:
    """A DNS message written with compression: each name's longest suffix
    already written becomes a pointer to it."""

    def __init__(self):
        self.data = bytearray()
        self.names = {}

    def short(self, value):
        self.data += struct.pack("!H", value)

    def name(self, name_labels):
        for i in range(len(name_labels)):
            suffix = tuple(label.lower() for label in name_labels[i:])
            if suffix in self.names:
                self.short(0xC000 | self.names[suffix])
                return
            if len(self.data) < 0x3FFF:
                self.names[suffix] = len(self.data)
            self.data += bytes([len(name_labels[i])]) + name_labels[i]
        self.data += b"\0"

    def record(self, name_labels, record_type, record_class, ttl, write_data):
        self.name(name_labels)
        self.data += struct.pack("!HHI", record_type, record_class, ttl)
        length_at = len(self.data)
        self.short(0)
        write_data(self)
        struct.pack_into("!H", self.data, length_at, len(self.data) - length_at - 2)


def read_name(data, offset):
    """The labels at `offset` and the offset after the name (pointers
    followed backward only)."""
    name, end, floor = [], None, offset
    while True:
        length = data[offset]
        if length & 0xC0 == 0xC0:
            target = ((length & 0x3F) << 8) | data[offset + 1]
            if target >= floor:
                raise ValueError("pointer forward")
            end = offset + 2 if end is None else end
            offset = floor = target
        elif length == 0:
            return name, (offset + 1 if end is None else end)
        else:
            name.append(bytes(data[offset + 1:offset + 1 + length]))
            offset += 1 + length


def read_questions(data):
    """(id, [(labels, type, unicast answer wanted)]) of a question message;
    None for a response or anything malformed."""
    try:
        query_id, flags, count = struct.unpack_from("!HHH", data)
        if flags & 0x8000:
            return None
        offset, questions = 12, []
        for _ in range(count):
            name, offset = read_name(data, offset)
            question_type, question_class = struct.unpack_from("!HH", data, offset)
            offset += 4
            questions.append((name, question_type, question_class & TOP_BIT != 0))
        return query_id, questions
    except (ValueError, IndexError, struct.error):
        return None


class Responder:
    def __init__(self, form="nsd", extra_addresses=(), multicast_replies=False, interface=LOOPBACK,
                 reply_from=None):
        if form not in ("nsd", "mdnsd"):
            raise ValueError("no responder form " + form)
        if not loopback_takes_multicast():
            raise RuntimeError("no test network here: run under tests/support/in_mdns_netns")
        self.form = form
        self.multicast_replies = multicast_replies
        self.extra_addresses = [(labels(host), address) for host, address in extra_addresses]
        self.services = []
        self.questions = []  # each question message's questions, as they came
        self.lock = threading.Lock()
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        self.socket.bind(("", PORT))
        membership = socket.inet_aton(GROUP) + socket.inet_aton(interface)
        self.socket.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
        self.socket.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(interface))
        # Answers from another of this machine's addresses: a sender outside
        # the networks the querier asks on.
        self.reply_socket = self.socket
        if reply_from is not None:
            self.reply_socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.reply_socket.bind((reply_from, 0))
        self.stop_reading, self.stop_writing = socket.socketpair()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def advertise(self, service_type, instance, port, address=LOOPBACK, host="Android_GA59MQ48.local", txt=()):
        """Answers for one service from now on; `instance` may be bytes."""
        with self.lock:
            self.services.append(Service(service_type, instance, port, address, host, txt))

    def withdraw(self, service_type, instance):
        """No answers for that service any more."""
        instance = instance.encode() if isinstance(instance, str) else instance
        with self.lock:
            self.services = [s for s in self.services
                             if not (same_name(s.type, labels(service_type)) and s.instance == instance)]

    def asked(self):
        """How many question messages came."""
        with self.lock:
            return len(self.questions)

    def close(self):
        """Stops answering; once is enough, more changes nothing."""
        if self.socket.fileno() < 0:
            return
        self.stop_writing.send(b"x")
        self.thread.join(10)
        for closing in {self.socket, self.reply_socket, self.stop_reading, self.stop_writing}:
            closing.close()

    def serve(self):
        while True:
            ready, _, _ = select.select([self.socket, self.stop_reading], [], [])
            if self.stop_reading in ready:
                return
            data, sender = self.socket.recvfrom(9000)
            read = read_questions(data)
            if read is None:
                continue
            query_id, questions = read
            with self.lock:
                self.questions.append(questions)
                reply = self.answer(query_id, questions)
            if reply is None:
                continue
            unicast = not self.multicast_replies and (sender[1] != PORT or any(qu for _, _, qu in questions))
            self.reply_socket.sendto(reply, sender if unicast else (GROUP, PORT))

    def answer(self, query_id, questions):
        answers, additional = [], []
        for name, question_type, _ in questions:
            for service in self.services:
                if question_type in (TYPE_PTR, TYPE_ANY) and same_name(name, service.type):
                    answers.append(("ptr", service))
                    # The order each sends them in.
                    if self.form == "nsd":
                        additional += [("txt", service), ("srv", service), ("a", service)]
                    else:
                        additional += [("srv", service), ("txt", service), ("a", service)]
                elif same_name(name, service.full_name()):
                    if question_type in (TYPE_SRV, TYPE_ANY):
                        answers.append(("srv", service))
                        additional.append(("a", service))
                    if question_type in (TYPE_TXT, TYPE_ANY):
                        answers.append(("txt", service))
                elif question_type in (TYPE_A, TYPE_ANY) and same_name(name, service.host):
                    answers.append(("a", service))
        if not answers:
            return None
        unique = []
        for entry in answers + additional:
            if entry not in unique:
                unique.append(entry)
        answer_count = sum(1 for entry in unique if entry in answers)
        if self.form == "nsd":
            nsec = [("nsec-service", s) for kind, s in unique if kind == "srv"]
            unique += [("aaaa", s) for kind, s in unique if kind == "a"] + nsec
        unique += [("extra-a", host, address) for host, address in self.extra_addresses]
        return self.message(query_id, questions, unique, answer_count)

    def message(self, query_id, questions, records, answer_count):
        legacy = self.form == "mdnsd"
        writer = Writer()
        echoed = questions if legacy else []
        writer.data += struct.pack("!HHHHHH", query_id if legacy else 0, 0x8400, len(echoed), answer_count, 0,
                                   len(records) - answer_count)
        for name, question_type, _ in echoed:
            writer.name(name)
            writer.data += struct.pack("!HH", question_type, CLASS_IN)
        shared, unique = CLASS_IN, CLASS_IN if legacy else CLASS_IN | TOP_BIT
        long_ttl, short_ttl = (10, 10) if legacy else (4500, 120)
        for record in records:
            kind, service = record[0], record[1]
            if kind == "ptr":
                writer.record(service.type, TYPE_PTR, shared, long_ttl, lambda w, s=service: w.name(s.full_name()))
            elif kind == "srv":
                def srv(w, s=service):
                    w.data += struct.pack("!HHH", 0, 0, s.port)
                    w.name(s.host)
                writer.record(service.full_name(), TYPE_SRV, unique, short_ttl, srv)
            elif kind == "txt":
                def txt(w, s=service):
                    for entry in s.txt or [b""]:
                        w.data += bytes([len(entry)]) + entry
                writer.record(service.full_name(), TYPE_TXT, unique, long_ttl, txt)
            elif kind == "a":
                writer.record(service.host, TYPE_A, unique, short_ttl,
                              lambda w, s=service: w.data.extend(socket.inet_aton(s.address)))
            elif kind == "aaaa":
                writer.record(service.host, TYPE_AAAA, unique, short_ttl,
                              lambda w: w.data.extend(bytes.fromhex("fe800000000000001c2a3bfffe4d5e6f")))
            elif kind == "nsec-service":
                def nsec(w, s=service):
                    w.name(s.full_name())
                    w.data += bytes([0, 5, 0, 0, 0x80, 0, 0x40])  # TXT and SRV
                writer.record(service.full_name(), TYPE_NSEC, unique, long_ttl, nsec)
            elif kind == "extra-a":
                writer.record(record[1], TYPE_A, unique, short_ttl,
                              lambda w, address=record[2]: w.data.extend(socket.inet_aton(address)))
        return bytes(writer.data)


def hostile_responder(phone_host, names_like=""):
    """A responder beside the phone that answers for pairing services named
    with shell metacharacters (one of them `names_like` with "&calc" after
    it), on port 0 and at a public address, and gives the phone's own host
    `phone_host` a public address too. None of it may reach a command."""
    hostile = Responder("nsd", extra_addresses=[(phone_host, "8.8.8.8")])
    for name in ("adb-x;reboot", "$(reboot)", names_like + "&calc", 'a" b'):
        hostile.advertise(PAIRING, name, 5555, host="evil.local")
    hostile.advertise(PAIRING, "adb-evil-000000", 0, host="evil.local")
    hostile.advertise(PAIRING, "adb-evil-111111", 5555, address="8.8.8.8", host="evil2.local")
    hostile.advertise(CONNECT, "adb-evil-222222", 0, host="evil.local")
    hostile.advertise(CONNECT, "adb-evil-333333", 5555, address="8.8.8.8", host="evil2.local")
    return hostile


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--form", choices=["nsd", "mdnsd"], default="nsd")
    parser.add_argument("--interface", default=LOOPBACK, help="the address of the interface to answer on")
    parser.add_argument("--reply-from", help="the address to answer from")
    parser.add_argument("--address", default=LOOPBACK, help="the service's address")
    parser.add_argument("type", choices=["pairing", "connect"])
    parser.add_argument("instance")
    parser.add_argument("port", type=int)
    parser.add_argument("txt", nargs="*")
    args = parser.parse_args()
    with Responder(args.form, interface=args.interface, reply_from=args.reply_from) as responder:
        responder.advertise(PAIRING if args.type == "pairing" else CONNECT, args.instance, args.port,
                            address=args.address, txt=args.txt)
        print("ready", flush=True)
        signal.sigwait([signal.SIGTERM, signal.SIGINT])


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM, signal.SIGINT])
    main()
