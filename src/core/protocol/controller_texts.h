#pragma once

#include <string>
#include <string_view>

#include "core/protocol/message.h"

// The fixed texts of the conversation with a controller, and how its texts are shown in a log.
namespace velk::protocol {

// Asks for one state line per object.
inline constexpr char ALL_STATES_REQUEST[] = "GETALLSTATES?";
// A login: the service password follows.
inline constexpr char LOGIN[] = "USBPASS=";
// Both answers to a login begin with this; no state line does.
inline constexpr char LOGIN_ANSWER[] = "USBPASS";
inline constexpr char LOGIN_ACCEPTED[] = "USBPASS:ok";
inline constexpr char LOGIN_DENIED[] = "USBPASS:denied";
// The configuration file on the controller's drive 0.
inline constexpr char CONFIG_FILE[] = "0:config.txt";

// Whether a controller's file name is a firmware image: its extension, from its last ".", is exactly
// ".enc", with a character other than "." before that dot. The controller keeps its firmware in such
// files, and only in such files; anything else on its drive (the configuration above all) is no image.
bool is_firmware_image(std::string_view name);

// Whether a text is an object line ("#Z<digits>=..." or "#Z<digits>:..."), whose arguments may hold
// passwords.
bool is_object_line(std::string_view text);

// A text fit for a log: a login is cut after its "=" and an object line after its "=" or ":", the rest
// shown as "***", so that no password reaches the log. Other texts stay as they are.
std::string masked_text(std::string_view text);

// The text form of a message with the text of a TextMessage masked as masked_text does.
std::string logged_form(const Message& message);

}  // namespace velk::protocol
