#include <gtest/gtest.h>

#include <random>

#include "core/protocol/frame.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/messages.h"

namespace velk::protocol {
namespace {

// Frames of several kinds and both headers, as raw material for mutations.
Bytes sample_stream(bool standard) {
  Bytes stream;
  const auto add = [&](const Message& message) {
    const Bytes frame = message.to_binary(standard);
    stream.insert(stream.end(), frame.begin(), frame.end());
  };
  add(TextMessage("#Y5$1,2"));
  add(FileOpen("0:config.txt", FileMode::READ));
  add(FileOpenResponse(0, 1, 100));
  add(FileContent(0, 1, 0, Bytes(40, 0x02)));
  add(FileListItem(false, "A.ENC", 5, {2024, 1, 2, 3, 4, 6}, 0x20));
  add(FileDelete("0:x"));
  add(FileWriteResponse(0, 1, 0, 45));
  add(StreamChunk(3, true, false, 1, Bytes(20, 0x76)));
  add(SetupEncryptionResponse("arc4"));
  add(DiskSpaceResponse(0, 10, 5));
  return stream;
}

void mutate(Bytes& bytes, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits && !bytes.empty(); ++i) {
    const std::size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0:
        bytes[at] = static_cast<std::uint8_t>(byte(random));
        break;
      case 1:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     static_cast<std::uint8_t>(byte(random)));
        break;
      case 2:
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        bytes.resize(at);
    }
  }
}

// Extraction of any bytes ends in messages, a kept rest that is no longer than the input, or a
// MessageError that leaves the buffer alone; never in another error or a crash.
void check_extraction(const Bytes& input, bool standard) {
  try {
    const auto [rest, messages] = extractAllFromBinary(input, standard);
    ASSERT_LE(rest.size(), input.size());
    for (const auto& message : messages) ASSERT_FALSE(message->to_string().empty());
  } catch (const MessageError&) {
  }
  Bytes kept = input;
  try {
    extractAllInPlace(kept, standard);
  } catch (const MessageError&) {
    ASSERT_EQ(kept, input);
  }
}

TEST(ProtocolFuzz, RandomAndMutatedStreamsGiveMessagesOrMessageErrors) {
  std::mt19937 random(20261215);
  testing::internal::CaptureStderr();  // the checksum warnings of spoiled frames
  for (const bool standard : {true, false}) {
    const Bytes sample = sample_stream(standard);
    for (int round = 0; round < 3000; ++round) {
      Bytes input = sample;
      mutate(input, random);
      check_extraction(input, standard);

      Bytes noise(random() % 300);
      for (auto& value : noise) value = static_cast<std::uint8_t>(random());
      // Random bytes rarely hold a signature: plant one now and then.
      if (noise.size() > 12 && round % 2 == 0) {
        const std::size_t at = random() % (noise.size() - 12);
        noise[at] = 0x02;
        noise[at + 1] = 0x52;
        noise[at + 2] = 0x76;
      }
      check_extraction(noise, standard);
      if (testing::Test::HasFatalFailure()) break;
    }
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace velk::protocol
