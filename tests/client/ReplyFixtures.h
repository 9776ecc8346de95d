/*
 * Builds service replies by joining strings, so a test picks the few values it checks while the
 * surrounding text stays fixed. Train texts and passenger objects are made from small spec structs
 * and then wrapped in a full reply; the error reply and the booking page are built from plain
 * strings. Values are pasted in without escaping, so a quote or backslash in one, or a bar in a
 * train value, changes the structure of the result. The functions keep no state between calls.
 */
#pragma once
// Small service replies shaped like the real ones, for the reader tests and benchmarks.

#include <string>
#include <vector>

namespace lunvex::fixtures {

// The defaults describe a complete train, so a test sets only the fields it cares about.
struct TrainSpec {
    std::string code = "G1";
    std::string fromCode = "VNP";
    std::string toCode = "AOH";
    std::string secondClass = "有";
    std::string firstClass = "12";
    std::string business = "无";
    std::string secret{};  // the booking key; empty: a short one made from the code
};

// A train text of 37 fields at the positions the service uses.
inline std::string TrainText(const TrainSpec& t, int serial = 0) {
    // The serial goes into four fields, so trains with the same code still differ. Code G1 with
    // serial 3 gives the key SECRET%2BG1%3D3 and the train number 24000G10C3.
    const std::string n = std::to_string(serial);
    // The fields start as empty strings. Position 33 is not assigned below and stays empty, which
    // puts two bars in a row and keeps the later fields at their positions.
    std::vector<std::string> f(37);
    f[0] = t.secret.empty() ? "SECRET%2B" + t.code + "%3D" + n : t.secret;
    f[1] = "预订";
    f[2] = "24000" + t.code + "0C" + n;
    f[3] = t.code;
    f[4] = t.fromCode;
    f[5] = t.toCode;
    f[6] = t.fromCode;
    f[7] = t.toCode;
    f[8] = "06:43";
    f[9] = "12:39";
    f[10] = "05:56";
    f[11] = "Y";
    f[12] = "LEFT" + t.code + "%2F" + n;
    f[13] = "20180115";
    f[14] = "3";
    f[15] = "P" + n;
    f[16] = "01";
    f[17] = "10";
    f[18] = "1";
    f[19] = "0";
    f[20] = "p20";
    f[21] = "p21";
    f[22] = "p22";
    f[23] = "p23";
    f[24] = "p24";
    f[25] = "p25";
    f[26] = "p26";
    f[27] = "p27";
    f[28] = "p28";
    f[29] = "p29";
    f[30] = t.secondClass;
    f[31] = t.firstClass;
    f[32] = t.business;
    f[34] = "O0M090";
    f[35] = "OM9";
    f[36] = "0";
    std::string text;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // The bar goes in front of every field but the first, so 37 fields give 36 bars and none
        // at either end.
        text += (i == 0 ? "" : "|") + f[i];
    }
    return text;
}

// The remaining-ticket reply around the given train texts.
inline std::string LeftTicketReply(const std::vector<std::string>& trainTexts) {
    std::string list;
    for (std::size_t i = 0; i < trainTexts.size(); ++i) {
        list += (i == 0 ? "\"" : ",\"") + trainTexts[i] + "\"";
    }
    return R"({"validateMessagesShowId":"_validatorMessage","status":true,"httpstatus":200,)"
           R"("data":{"flag":"1","map":{"VNP":"北京南","AOH":"上海虹桥"},"result":[)" +
           list + R"(]},"messages":[],"validateMessages":{}})";
}

inline std::string ErrorReply(const std::string& message) {
    // Unlike the success replies this one has no "data" key. A message with quotes in it must be
    // passed in already escaped.
    return R"({"validateMessagesShowId":"_validatorMessage","status":false,"httpstatus":200,)"
           R"("messages":[")" +
           message + R"("],"validateMessages":{}})";
}

struct PassengerSpec {
    std::string name{};
    std::string sex{};  // empty: the service leaves the sex_name key out
    std::string idNo{};
    std::string type = "1";
    std::string typeName = "成人";
    std::string mobile{};
};

inline std::string PassengerObject(const PassengerSpec& p, int index) {
    // Two numberings run side by side: index 0 gives "code" 1 but "index_id" 0.
    std::string o =
        R"({"code":")" + std::to_string(index + 1) + R"(","passenger_name":")" + p.name + R"(",)";
    // Only sex_name follows the spec; sex_code is M for whatever sex is given. An empty sex drops
    // both keys.
    if (!p.sex.empty()) {
        o += R"("sex_code":"M","sex_name":")" + p.sex + R"(",)";
    }
    o += R"("born_date":"1990-01-01 00:00:00","country_code":"CN",)"
         R"("passenger_id_type_code":"1","passenger_id_type_name":"二代身份证",)"
         R"("passenger_id_no":")" +
         p.idNo + R"(","passenger_type":")" + p.type +
         R"(","passenger_flag":"0","passenger_type_name":")" + p.typeName + R"(","mobile_no":")" +
         p.mobile +
         R"(","phone_no":"","email":"","address":"","postalcode":"",)"
         R"("first_letter":"","recordCount":"3","total_times":"99","index_id":")" +
         std::to_string(index) + R"("})";
    return o;
}

inline std::string PassengerReply(const std::vector<PassengerSpec>& passengers) {
    std::string list;
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        list += (i == 0 ? "" : ",") + PassengerObject(passengers[i], static_cast<int>(i));
    }
    return R"({"validateMessagesShowId":"_validatorMessage","status":true,"httpstatus":200,)"
           R"("data":{"isExist":true,"exMsg":"","two_isOpenClick":["93","95"],)"
           R"("normal_passengers":[)" +
           list + R"(],"dj_passengers":[]},"messages":[],"validateMessages":{}})";
}

// The booking page with its script values; an empty value leaves its entry out.
inline std::string BookingPage(const std::string& token, const std::string& leftTicketStr,
                               const std::string& trainDate, const std::string& keyCheck) {
    std::string page = "<html><head><script>\n var ctx='/otn/';\n";
    if (!token.empty()) {
        page += " var globalRepeatSubmitToken = '" + token + "';\n";
    }
    // The values are script literals in single quotes, not JSON, so a reader has to cut them out
    // by the text around them.
    page += " var ticketInfoForPassengerForm={'cardTypes':[{'end_station_name':null}],";
    if (!keyCheck.empty()) {
        page += "'key_check_isChange':'" + keyCheck + "',";
    }
    if (!leftTicketStr.empty()) {
        page += "'leftTicketStr':'" + leftTicketStr + "',";
    }
    // The date is written twice, as the bare number after 'time' and as the quoted text of a
    // second 'train_date' entry. Unlike the other three values it keeps its entries when it is
    // empty.
    page += "'orderRequestDTO':{'adult_num':0,'train_date':{'date':15,'time':" + trainDate +
            "},'train_date':'" + trainDate +
            "','train_no':'240000G1010C'},'tour_flag':'dc'};\n"
            "</script></head><body></body></html>";
    return page;
}

}  // namespace lunvex::fixtures
