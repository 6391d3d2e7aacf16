#pragma once

// Values of a waiting box that are not a colour id.
enum class JamCollectBoxType : int {
    Lock = -2,
    Empty = -1,
};

// Answers of JamCollectModel::Collect that are not a box index. Only Error is produced today; Full and
// Transporter are kept so that saved logs and older callers keep their meaning.
enum class JamCollectResult : int {
    Error = -3,
    Full = -2,
    Transporter = -1,
};

// The designed number of slots per transporter. The model itself goes by the length of each target.
inline constexpr int TpCapacity = 3;
