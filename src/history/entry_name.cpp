#include "history/entry_name.h"

#include <charconv>

namespace wordloom::history {

namespace {

constexpr std::string_view kExtension = ".crp";
constexpr std::string_view kAutosavePrefix = "autosave-";
// "YYYYMMDD-HHMMSS.uuuuuu-PPPPPPPPPP-CCCCCCCCCC-"
constexpr std::size_t kPrefixLength = 45;

// Writes `value` as exactly `width` decimal digits (the lowest ones) at `out`.
void PutDigits(char* out, std::uint64_t value, int width) {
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
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The day count from 1970-01-01 of a Gregorian date (days_from_civil).
std::int64_t DayOfDate(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

template <typename Number>
Number DigitsValue(std::string_view text) {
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

}  // namespace

std::size_t FormatEntryName(char* out, std::size_t capacity, const timespec& when, pid_t pid,
                            std::uint64_t counter, std::string_view encoded_reason) {
  const std::size_t length = kPrefixLength + encoded_reason.size() + kExtension.size();
  if (length + 1 > capacity) return 0;
  std::int64_t seconds = when.tv_sec;
  std::int64_t days = seconds / 86400;
  std::int64_t second_of_day = seconds % 86400;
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
  PutDigits(out + 11, static_cast<std::uint64_t>(second_of_day / 60 % 60), 2);
  PutDigits(out + 13, static_cast<std::uint64_t>(second_of_day % 60), 2);
  out[15] = '.';
  PutDigits(out + 16, static_cast<std::uint64_t>(when.tv_nsec / 1000), 6);
  out[22] = '-';
  PutDigits(out + 23, static_cast<std::uint64_t>(pid), 10);
  out[33] = '-';
  PutDigits(out + 34, counter, 10);
  out[44] = '-';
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
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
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
  if (name.size() < kPrefixLength + kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
  const auto digits = [&](std::size_t at, std::size_t count) { return name.substr(at, count); };
  if (!AllDigits(digits(0, 8)) || name[8] != '-' || !AllDigits(digits(9, 6)) || name[15] != '.' ||
      !AllDigits(digits(16, 6)) || name[22] != '-' || !AllDigits(digits(23, 10)) || name[33] != '-' ||
      !AllDigits(digits(34, 10)) || name[44] != '-')
    return std::nullopt;
  EntryName parsed;
  const auto year = DigitsValue<std::int64_t>(digits(0, 4));
  const auto month = DigitsValue<unsigned>(digits(4, 2));
  const auto day = DigitsValue<unsigned>(digits(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  parsed.seconds = DayOfDate(year, month, day) * 86400 + DigitsValue<std::int64_t>(digits(9, 2)) * 3600 +
                   DigitsValue<std::int64_t>(digits(11, 2)) * 60 + DigitsValue<std::int64_t>(digits(13, 2));
  const std::string_view encoded = name.substr(kPrefixLength, name.size() - kPrefixLength - kExtension.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
        HexValue(encoded[i + 2]) >= 0) {
      parsed.reason += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
      i += 2;
    } else {
      parsed.reason += encoded[i];
    }
  }
  return parsed;
}

std::string AutosaveName(pid_t pid) {
  return std::string(kAutosavePrefix) + std::to_string(pid) + std::string(kExtension);
}

std::optional<pid_t> ParseAutosaveName(std::string_view name) {
  if (!name.starts_with(kAutosavePrefix) || !name.ends_with(kExtension)) return std::nullopt;
  const std::string_view digits =
      name.substr(kAutosavePrefix.size(), name.size() - kAutosavePrefix.size() - kExtension.size());
  if (!AllDigits(digits) || digits.size() > 9) return std::nullopt;
  return DigitsValue<pid_t>(digits);
}

}  // namespace wordloom::history
