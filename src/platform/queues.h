#pragma once
// Named priority queues: elements are read highest priority first, in arrival order within one
// priority. An element carries a 32-bit code, a length and a pointer (never a copy of the data).
#include <cstdint>
#include <string>

#include "platform/types.h"

using HQUEUE = std::uintptr_t;
using PID = ULONG;

struct REQUESTDATA {
  PID pid;       // process id of the writer
  ULONG ulData;  // the element's request code
};

constexpr ULONG QUE_FIFO = 0;  // every element read in arrival order
constexpr ULONG QUE_PRIORITY = 2;
constexpr APIRET ERROR_QUE_DUPLICATE = 332;
constexpr APIRET ERROR_QUE_NAME_NOT_EXIST = 343;
constexpr APIRET ERROR_QUE_INVALID_HANDLE = 337;

// Creates the queue under its name and returns the owner's read handle.
APIRET DosCreateQueue(HQUEUE* readHandle, ULONG flags, const std::string& name);
// Opens an existing queue by name for writing; returns the owner's process id and a handle.
APIRET DosOpenQueue(PID* ownerPid, HQUEUE* writeHandle, const std::string& name);
APIRET DosWriteQueue(HQUEUE handle, ULONG requestCode, ULONG length, void* data, ULONG priority);
// Blocks until an element is there. elementCode 0 reads the first element.
APIRET DosReadQueue(HQUEUE handle, REQUESTDATA* request, ULONG* length, void** data,
                    ULONG elementCode, BYTE* priority);
// Closing the read handle removes the queue's name; closing a write handle only releases it.
APIRET DosCloseQueue(HQUEUE handle);
