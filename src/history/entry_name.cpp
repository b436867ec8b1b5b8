/*
 * Builds and takes apart the file names of the history, both its entries and its autosaves. Fields
 * have fixed widths, so the parsers test separators and digits at set offsets before they convert
 * anything, and return nothing for a name that does not fit. A reason must go through EncodeReason
 * before FormatEntryName, which copies it as it stands; ParseEntryName decodes it again. Dates are
 * worked out by arithmetic here, which lets FormatEntryName fill the caller's buffer without
 * allocating.
 */
#include "history/entry_name.h"

#include <unistd.h>
#include <time.h>

#include <charconv>

namespace wordloom::history {

namespace {

constexpr std::string_view kExtension = ".crp";
constexpr std::string_view kAutosavePrefix = "autosave-";
// An earlier build's: "YYYYMMDD-HHMMSS.uuuuuu-PPPPPPPPPP-CCCCCCCCCC-"
constexpr std::size_t kOldPrefixLength = 45;
// This build's: "SSSSSSSSSSSS-YYYYMMDD-HHMMSS-"
constexpr std::size_t kPrefixLength = 29;
constexpr std::size_t kIdLength = 33;  // 16 hex digits, '-', 16 hex digits

// Writes `value` as exactly `width` decimal digits (the lowest ones) at `out`.
void PutDigits(char* out, std::uint64_t value, int width) {
  // Fills from the right, so short values get leading zeros and high digits that do not fit are
  // dropped: with width 4, 42 gives "0042" and 12345 gives "2345". No NUL is added.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

struct CivilDate {
  std::int64_t year;
  unsigned month, day;
};

// The Gregorian date of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
CivilDate DateOfDay(std::int64_t days) {
  // Counts from 1 March of year 0, which puts the leap day at the end of a year. Day 0 gives z =
  // 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  const std::int64_t z = days + 719468;
  // Division truncates toward zero; the shift makes it round down for negative z, so that doe
  // stays within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the year that began in March, so their calendar year is one higher.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The day count from 1970-01-01 of a Gregorian date (days_from_civil).
std::int64_t DayOfDate(std::int64_t year, unsigned month, unsigned day) {
  // The same March-based count run backwards: 1 January 1970 becomes year 1969, era 4, yoe 369,
  // doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool AllDigits(std::string_view text) {
  // The loop alone would accept an empty text.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

template <typename Number>
Number DigitsValue(std::string_view text) {
  // Expects text that AllDigits has passed. The value stays 0 if the number does not fit the type,
  // so callers limit the number of digits.
  Number value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes the date and time of `seconds` as "YYYYMMDD-HHMMSS" (15 characters) at `out`.
void PutDateTime(char* out, std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t second_of_day = seconds % 86400;
  // Before 1970 the remainder is negative: -1 gives day 0 and second -1, corrected to day -1 and
  // second 86399, which is 23:59:59 on 31 December 1969.
  if (second_of_day < 0) {
    second_of_day += 86400;
    --days;
  }
  const CivilDate date = DateOfDay(days);
  PutDigits(out, static_cast<std::uint64_t>(date.year), 4);
  PutDigits(out + 4, date.month, 2);
  PutDigits(out + 6, date.day, 2);
  out[8] = '-';
  PutDigits(out + 9, static_cast<std::uint64_t>(second_of_day / 3600), 2);
  // Second 86012 of a day is 23:53:32: 86012 / 60 = 1433 minutes, and 1433 % 60 = 53.
  PutDigits(out + 11, static_cast<std::uint64_t>(second_of_day / 60 % 60), 2);
  PutDigits(out + 13, static_cast<std::uint64_t>(second_of_day % 60), 2);
}

// The seconds of "YYYYMMDD-HHMMSS" at `text`; nothing when it is no date and time.
std::optional<std::int64_t> DateTimeValue(std::string_view text) {
  // The length is tested first, since the offsets after it assume 15 characters. Text beyond them
  // is ignored.
  if (text.size() < 15 || !AllDigits(text.substr(0, 8)) || text[8] != '-' || !AllDigits(text.substr(9, 6)))
    return std::nullopt;
  const auto year = DigitsValue<std::int64_t>(text.substr(0, 4));
  const auto month = DigitsValue<unsigned>(text.substr(4, 2));
  const auto day = DigitsValue<unsigned>(text.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return DayOfDate(year, month, day) * 86400 + DigitsValue<std::int64_t>(text.substr(9, 2)) * 3600 +
         DigitsValue<std::int64_t>(text.substr(11, 2)) * 60 + DigitsValue<std::int64_t>(text.substr(13, 2));
}

std::string DecodeReason(std::string_view encoded) {
  std::string reason;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // A '%' without two hex digits behind it is kept as an ordinary character. "%20" gives 2 * 16
    // + 0 = 32, a blank.
    if (encoded[i] == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
        HexValue(encoded[i + 2]) >= 0) {
      reason += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
      i += 2;
    } else {
      reason += encoded[i];
    }
  }
  return reason;
}

// Lower case only, as NewAutosaveId writes it; HexValue, used for reasons, takes both cases.
bool AllHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !text.empty();
}

}  // namespace

std::size_t FormatEntryName(char* out, std::size_t capacity, std::uint64_t sequence, std::int64_t seconds,
                            std::string_view encoded_reason) {
  const std::size_t length = kPrefixLength + encoded_reason.size() + kExtension.size();
  // Checked before the first write, so a refused call leaves the buffer as it was. The extra byte
  // is the NUL. A place above kLastPlace would lose its top digits in PutDigits and sort among the
  // wrong entries.
  if (length + 1 > capacity || sequence > kLastPlace) return 0;
  PutDigits(out, sequence, 12);
  out[12] = '-';
  PutDateTime(out + 13, seconds);
  out[28] = '-';
  std::size_t at = kPrefixLength;
  for (char c : encoded_reason) out[at++] = c;
  for (char c : kExtension) out[at++] = c;
  out[at] = '\0';
  return length;
}

std::string EncodeReason(std::string_view reason) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : reason) {
    // Where char is signed, a byte above 127 would be negative and its shifted value would index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    // '%' is not among the plain characters, so each '%' in the result starts an escape and
    // decoding is unambiguous. '/' is escaped too, which keeps a reason from adding a path
    // separator.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::optional<EntryName> ParseEntryName(std::string_view name) {
  if (!name.ends_with(kExtension)) return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - kExtension.size());
  EntryName parsed;
  // The two forms cannot be confused: an earlier name has '-' at offset 8, where this one needs a
  // digit.
  if (stem.size() >= kPrefixLength && AllDigits(stem.substr(0, 12)) && stem[12] == '-' && stem[28] == '-') {
    const auto seconds = DateTimeValue(stem.substr(13, 15));
    if (!seconds) return std::nullopt;
    parsed.sequence = DigitsValue<std::uint64_t>(stem.substr(0, 12));
    parsed.seconds = *seconds;
    parsed.reason = DecodeReason(stem.substr(kPrefixLength));
    return parsed;
  }
  // The size test comes first and keeps the fixed offsets in range. Microseconds, process and
  // counter are checked for form but not kept.
  if (stem.size() < kOldPrefixLength || stem[15] != '.' || !AllDigits(stem.substr(16, 6)) || stem[22] != '-' ||
      !AllDigits(stem.substr(23, 10)) || stem[33] != '-' || !AllDigits(stem.substr(34, 10)) || stem[44] != '-')
    return std::nullopt;
  const auto seconds = DateTimeValue(stem.substr(0, 15));
  if (!seconds) return std::nullopt;
  // The sequence stays empty, which marks the entry as one without a place.
  parsed.seconds = *seconds;
  parsed.reason = DecodeReason(stem.substr(kOldPrefixLength));
  return parsed;
}

std::uint64_t RandomBits() {
  std::uint64_t random = 0;
  if (::getentropy(&random, sizeof random) != 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The product is taken before the XOR; it spreads the nanoseconds over the high bits, which
    // the process number alone would leave unchanged.
    random = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(::getpid());
  }
  return random;
}

std::string NewAutosaveId() {
  static constexpr char kHex[] = "0123456789abcdef";
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t time = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                       static_cast<std::uint64_t>(now.tv_nsec);
  std::uint64_t random = RandomBits();
  // Filling with '-' sets the separator at offset 16; the loops write only 0 to 15 and 17 to 32,
  // lowest digit last. With the time in front at fixed width, IDs sort by start time.
  std::string id(kIdLength, '-');
  for (int i = 15; i >= 0; --i, time >>= 4) id[static_cast<std::size_t>(i)] = kHex[time & 15];
  for (int i = 32; i >= 17; --i, random >>= 4) id[static_cast<std::size_t>(i)] = kHex[random & 15];
  return id;
}

std::string AutosaveFileName(std::string_view id, AutosaveFile file) {
  std::string name = std::string(kAutosavePrefix) + std::string(id);
  switch (file) {
    case AutosaveFile::kLock:
      return name + ".lock";
    case AutosaveFile::kFirst:
      return name + ".1.crp";
    case AutosaveFile::kSecond:
      return name + ".2.crp";
  }
  return name;
}

std::optional<AutosaveName> ParseAutosaveName(std::string_view name) {
  if (!name.starts_with(kAutosavePrefix)) return std::nullopt;
  const std::string_view rest = name.substr(kAutosavePrefix.size());
  if (rest.size() < kIdLength) return std::nullopt;
  const std::string_view id = rest.substr(0, kIdLength);
  if (!AllHex(id.substr(0, 16)) || id[16] != '-' || !AllHex(id.substr(17))) return std::nullopt;
  const std::string_view suffix = rest.substr(kIdLength);
  // Starts as the lock file, so only the other two suffixes need to set the field. The suffix must
  // match whole; a name with anything after it is refused.
  AutosaveName parsed{std::string(id), AutosaveFile::kLock};
  if (suffix == ".lock") return parsed;
  if (suffix == ".1.crp") {
    parsed.file = AutosaveFile::kFirst;
    return parsed;
  }
  if (suffix == ".2.crp") {
    parsed.file = AutosaveFile::kSecond;
    return parsed;
  }
  return std::nullopt;
}

std::optional<pid_t> ParseOldAutosaveName(std::string_view name) {
  if (!name.starts_with(kAutosavePrefix) || !name.ends_with(kExtension)) return std::nullopt;
  // The prefix ends in '-' and the extension starts with '.', so they cannot overlap and the
  // length cannot go below zero.
  const std::string_view digits = name.substr(kAutosavePrefix.size(),
                                              name.size() - kAutosavePrefix.size() - kExtension.size());
  // Nine digits fit a 32-bit pid_t. This build's autosave names fail here, as their IDs contain a
  // '-'.
  if (!AllDigits(digits) || digits.size() > 9) return std::nullopt;
  return DigitsValue<pid_t>(digits);
}

}  // namespace wordloom::history
