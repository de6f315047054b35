/*
 * Carries note data from a network thread to a window in one pool block, which stays this code's
 * to free until a post succeeds.
 */
#include "network/recv_block.h"

#include <cstring>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "network/note_reader.h"
#include "network/receive.h"
#include "network/status.h"

namespace {

constexpr int kBlockPostAttempts = 50;
constexpr ULONG kBlockPostPauseMs = 100;

}  // namespace

std::size_t MessagePoolSize() {
  return kSubMemSize + RecvConnectionSlots() * (kRecvBufferSize + kRecvMsgExtra);
}

RecvMsg* NewRecvMsg(const char* data, std::size_t length, ULONG addr, ULONG number) {
  // The 32 extra bytes cover header and zero: 5 data bytes make a block of 37, and msg starts at
  // offset 31 at the latest.
  const ULONG blockSize = static_cast<ULONG>(length + kRecvMsgExtra);
  auto* block = static_cast<RecvMsg*>(GetSubMem(gSubMemBase.load(), blockSize));
  if (block == nullptr) return nullptr;
  block->ptr = block;
  block->len = blockSize;
  block->addr = addr;
  block->jotpinnum = number;
  // msg runs on to the end of the block, past its declared size.
  char* msg = reinterpret_cast<char*>(block) + offsetof(RecvMsg, msg);
  if (length > 0) std::memcpy(msg, data, length);
  msg[length] = '\0';
  return block;
}

void HandOnRecvMsg(HWND hwnd, ULONG msg, RecvMsg* block, const char* lostLine) {
  if (PostWithRetry(hwnd, msg, reinterpret_cast<MPARAM>(block), block->len, kBlockPostAttempts,
                    kBlockPostPauseMs))
    return;
  MsgLog(lostLine);
  // No post was accepted, so block->len can still be read here; after an accepted post the block
  // must not be touched.
  FreeSubMem(gSubMemBase.load(), block, block->len);
}
