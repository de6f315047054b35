#include "network/receive.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/recv_block.h"
#include "network/sender.h"
#include "network/socket_io.h"
#include "network/status.h"
#include "platform/clock.h"
#include "platform/control.h"

std::atomic<ULONG> gRecvFirstByteTimeoutMs{10000};
std::atomic<ULONG> gRecvNextByteTimeoutMs{5000};

namespace {

// The longest note this program sends arrives whole; a longer one is cut to it.
constexpr std::size_t kRecvBufferSize = kWireNoteBytes;
constexpr std::size_t kAckBufferSize = 3072;
constexpr int kListenBacklog = 5;
constexpr ULONG kStartPauseMs = 2000;

struct ThreadGlobalR : StatusTargets {
  ULONG Socket = 0;
  ULONG IX = 0;
  int ls = -1;
  int rs = -1;
  sockaddr_in lsa{};
  sockaddr_in rsa{};
  ULONG JotpinNum = 1;
};

bool AllDigits(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

long FieldValue(const char* p) {
  long v = 0;
  for (int i = 0; i < 4; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

// The length the note needs before more can be said about it: the end of the next length field
// while one is still coming, then the whole announced note, cut to the buffer. 0 once the data
// shows malformed fields or already holds everything announced: no further read.
std::size_t BytesWanted(const char* buf, std::size_t have) {
  if (!AllDigits(buf, have < 4 ? have : 4)) return 0;
  if (have < 4) return 4;
  const std::size_t secondField = 4 + static_cast<std::size_t>(FieldValue(buf));
  if (secondField + 4 > kRecvBufferSize) return 0;
  const std::size_t seen = have > secondField ? have - secondField : 0;
  if (!AllDigits(buf + secondField, seen < 4 ? seen : 4)) return 0;
  if (seen < 4) return secondField + 4;
  const std::size_t total =
      secondField + 4 + static_cast<std::size_t>(FieldValue(buf + secondField));
  return total < kRecvBufferSize ? total : kRecvBufferSize;
}

enum class ReadOutcome { kData, kFailed, kSilent };

// Reads one note: a first read, then, while the length fields announce more than has come,
// further reads until it is in, the peer closes or a read waits too long.
ReadOutcome ReadNote(int rs, char* buf, long& length) {
  length = 0;
  if (!WaitForSocket(rs, POLLIN, gRecvFirstByteTimeoutMs.load())) return ReadOutcome::kSilent;
  const ssize_t first = ::recv(rs, buf, kRecvBufferSize, 0);
  if (first < 0) {
    length = static_cast<long>(first);
    return ReadOutcome::kFailed;
  }
  std::size_t have = static_cast<std::size_t>(first);
  while (have > 0) {
    const std::size_t wanted = BytesWanted(buf, have);
    if (wanted <= have) break;
    if (!WaitForSocket(rs, POLLIN, gRecvNextByteTimeoutMs.load())) break;
    const ssize_t more = ::recv(rs, buf + have, kRecvBufferSize - have, 0);
    if (more <= 0) break;
    have += static_cast<std::size_t>(more);
  }
  length = static_cast<long>(have);
  return ReadOutcome::kData;
}

void AppendCut(std::string& out, const std::string& text) {
  const std::size_t room = kAckBufferSize - 1 - out.size();
  out.append(text, 0, text.size() < room ? text.size() : room);
}

// "OK\r\n", followed by the auto-reply payload when "AutoReply" is on.
std::string ComposeAcknowledgement() {
  std::string ack = "OK\r\n";
  if (!CheckYes(gAutoReply.get())) return ack;

  AppendCut(ack, gAutoText.get());
  bool autostuff = false;
  auto line = [&](const std::string& text) {
    if (!autostuff) {
      AppendCut(ack, "\xE1\n");
      autostuff = true;
    }
    AppendCut(ack, text);
  };
  if (CheckYes(gAutoName.get())) line("[Received by : ][" + gMyName.get() + "]\n");
  if (CheckYes(gAutoVer.get())) line("[Jotpin Version : ][" + gVersion.get() + "]\n");
  if (CheckYes(gAutoTime.get())) {
    const DATETIME now = DosGetDateTime();
    char time[64];
    std::snprintf(time, sizeof time, "[At Local Time : ][%02d:%02d:%02d]", now.hours, now.minutes,
                  now.seconds);
    line(time);
  }
  return ack;
}

void ServeConnection(ThreadGlobalR& tg) {
  MsgLogf("Address = %x", static_cast<unsigned>(tg.rsa.sin_addr.s_addr));

  char buf[kRecvBufferSize] = {};
  long length = 0;
  const ReadOutcome outcome = ReadNote(tg.rs, buf, length);
  if (outcome == ReadOutcome::kSilent) {
    MsgLog("Receive timed out - connection closed without answer");
    return;
  }
  MsgLogf("Receive Len=%d", static_cast<int>(length));
  if (outcome == ReadOutcome::kFailed) return;
  DumpLog(buf, static_cast<std::size_t>(length));

  // The block is had before the answer, so that "OK" always means the note was handed on.
  RecvMsg* block =
      NewRecvMsg(buf, static_cast<std::size_t>(length), tg.rsa.sin_addr.s_addr, tg.JotpinNum);
  if (block == nullptr) {
    MsgLog("No pool block for JOTPIN Message! - connection closed without answer");
    return;
  }
  ++tg.JotpinNum;

  const std::string ack = ComposeAcknowledgement();
  ::send(tg.rs, ack.data(), ack.size(), MSG_NOSIGNAL);

  HandOnRecvMsg(tg.hwnd, UM_NOTE, block,
                "Error Posting JOTPIN Message to main window! - Msg lost!");
}

bool IsPassingAcceptError(int err) {
  return err == EINTR || err == ECONNABORTED;
}

}  // namespace

USHORT RecvInit(ULONG socketPort, HWND hwnd) {
  MsgLogf("RECVINIT: Port[%ld]", static_cast<long>(socketPort));
  InitThreadTable();
  PIDQUE& slot = gPorts[kRecvSlot];
  slot.socket = socketPort;
  slot.hwnd = hwnd;
  TID tid = 0;
  const APIRET rc = DosCreateThread(&tid, RecvThread, kRecvSlot);
  slot.rtid = tid;
  MsgLogf("RECVINIT: rtid[%ld] RC=%ld", static_cast<long>(tid), static_cast<long>(rc));
  return static_cast<USHORT>(rc);
}

void RecvThread(ULONG ix) {
  ThreadGlobalR tg;
  tg.hwndMainFrame = gPorts[ix].hwnd;
  tg.hwnd = gPorts[ix].hwnd;
  tg.Socket = gPorts[ix].socket;
  tg.IX = ix;
  tg.JotpinNum = 1;

  MsgLogf("Starting Recv Thread! Socket [%ld] ix = %d", static_cast<long>(tg.Socket),
          static_cast<int>(ix));
  UserStatus(&tg, ST_RECV_STARTING, tg.Socket);
  DosSleep(kStartPauseMs);

  WSADATA sWSAData;
  const int rc = WSAStartup(0x0101, &sWSAData);
  if (rc != 0) {
    MsgLogf("Error WSAStartup RC=%d", rc);
    UserStatus(&tg, ST_TCP_ERROR, static_cast<ULONG>(rc));
    return;
  }

  tg.ls = ::socket(AF_INET, SOCK_STREAM, 0);
  if (tg.ls < 0) {
    MsgLogf("Error Socket RC=%d", tg.ls);
    UserStatus(&tg, ST_SOCKET_ERROR, static_cast<ULONG>(tg.ls));
    return;
  }
  // A restarted program binds again at once, while connections of its last run linger.
  const int on = 1;
  ::setsockopt(tg.ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

  MsgLogf("Receive Socket handle = %d", tg.ls);
  tg.lsa.sin_family = AF_INET;
  tg.lsa.sin_port = htons(static_cast<uint16_t>(tg.Socket));
  tg.lsa.sin_addr.s_addr = 0;
  MsgLogf("Binding handle <%d> Socket %d [%x] to addr [%x]", tg.ls, static_cast<int>(tg.Socket),
          static_cast<unsigned>(tg.lsa.sin_port), static_cast<unsigned>(gethostid()));

  int brc = ::bind(tg.ls, reinterpret_cast<const sockaddr*>(&tg.lsa), sizeof tg.lsa);
  if (brc != 0) {
    MsgLogf("Bind RC=%d LastError=%d", brc, WSAGetLastError());
    UserStatus(&tg, ST_BIND_ERROR, static_cast<ULONG>(brc));
    closesocket(tg.ls);
    return;
  }
  int lrc = ::listen(tg.ls, kListenBacklog);
  if (lrc != 0) {
    MsgLogf("Listen RC=%d LastError=%d", lrc, WSAGetLastError());
    UserStatus(&tg, ST_LISTEN_ERROR, static_cast<ULONG>(lrc));
    closesocket(tg.ls);
    return;
  }
  UserStatus(&tg, ST_RECV_READY, tg.Socket);

  for (;;) {
    socklen_t addrLen = sizeof tg.rsa;  // 16
    tg.rs = ::accept(tg.ls, reinterpret_cast<sockaddr*>(&tg.rsa), &addrLen);
    if (tg.rs < 0) {
      if (IsPassingAcceptError(errno)) continue;
      MsgLog("Error in the ACCEPT call - oh no!");
      MsgLog("Exiting thread!");
      closesocket(tg.ls);
      return;
    }
    ServeConnection(tg);
    closesocket(tg.rs);
    tg.rs = -1;
  }
}
