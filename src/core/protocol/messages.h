#pragma once

// Every message kind of the protocol, for callers that handle them all.
#include "core/protocol/encryption_messages.h"
#include "core/protocol/file_list_messages.h"
#include "core/protocol/file_messages.h"
#include "core/protocol/file_system_messages.h"
#include "core/protocol/simple_file_messages.h"
#include "core/protocol/storage_messages.h"
#include "core/protocol/stream_messages.h"
#include "core/protocol/text_messages.h"
