#pragma once

// Camera facade values and the JSON of the calibration profile meet in a few places (the camera meta stored in
// the profile, the mapping sent to the camera, counts shown in diagnostic texts); these convert between them.

#include "platform/channel_value.h"
#include "platform/json_io.h"

#include <QString>

namespace velkor {

// Bytes have no JSON form and become null.
Json channelToJson(const ChannelValue &value);
ChannelValue jsonToChannel(const Json &value);

// A value as a status text shows it: text as it is, whole numbers in decimal, reals in their shortest form
// ("12.5", "3.0"), lists joined with ", "; `missing` for null and for bytes and maps.
QString channelText(const ChannelValue &value, const QString &missing);

} // namespace velkor
