#pragma once

/** One fractional read of a delay line (a channel's, or one tap's on it) and where it stands: the time
    it last read, the all-pass read derived for that time, and the share of the all-pass read against
    the cubic read that follows a moving time. */
struct kaFxLib_LineRead
{
    float time = -1.0f;       // seconds of the last read
    float exact = 1.0f;       // the same in samples, for the cubic read
    int delay = 1;            // whole samples and coefficient of the all-pass read, derived from `time`
    float coefficient = 1.0f; // ... while `derived` holds
    bool derived = true;
    float state = 0.0f;       // the all-pass's previous output
    float share = 1.0f;       // 1: the all-pass read alone, 0: the cubic read alone

    /** True when a block of samples at `seconds` reads through the all-pass alone, as derived. */
    [[nodiscard]] bool standsAt (float seconds) const noexcept { return seconds == time && share >= 1.0f && derived; }

    /** True when `other` stands where this read stands, whatever the all-pass states: from here on
        the same times take both the same way. */
    [[nodiscard]] bool followsAs (const kaFxLib_LineRead& other) const noexcept
    {
        return time == other.time && exact == other.exact && delay == other.delay && coefficient == other.coefficient
               && derived == other.derived && share == other.share;
    }
};
