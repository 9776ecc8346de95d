/*
 * Turns form-encoded text into name and value pairs and back. The FormFields constructor cuts the
 * text at "&" and at a field's first "=", and decodes the halves only afterwards, so an encoded
 * "%26" or "%3D" cannot split a field. Has and Get search the decoded pairs in their order of
 * arrival. FormEncode writes a space as "%20"; FormDecode accepts that as well as "+".
 */
#include "sim/service/FormFields.h"

namespace lunvex::sim {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // The negative result lets FormDecode tell a non-digit from the digit 0.
    return -1;
}

bool IsPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '*';
}

}  // namespace

std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign, which goes straight to the output and so
            // does not turn into a space.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE6 would be negative and index outside kHex;
        // unsigned, it gives 14 and 6, so "%E6".
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

FormFields::FormFields(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view field = text.substr(0, end);
        if (!field.empty()) {
            const std::size_t equals = field.find('=');
            // Only the first "=" divides: "a=b=c" is stored as "a" with "b=c", and a bare "a" gets
            // an empty value.
            fields_.emplace_back(FormDecode(field.substr(0, equals)),
                                 equals == std::string_view::npos
                                     ? std::string()
                                     : FormDecode(field.substr(equals + 1)));
        }
        // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

bool FormFields::Has(std::string_view name) const {
    for (const auto& field : fields_) {
        if (field.first == name) {
            return true;
        }
    }
    return false;
}

// An absent name and an empty value look alike here; Has tells them apart.
std::string FormFields::Get(std::string_view name) const {
    for (const auto& field : fields_) {
        if (field.first == name) {
            return field.second;
        }
    }
    return {};
}

}  // namespace lunvex::sim
