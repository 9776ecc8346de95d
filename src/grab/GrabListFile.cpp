/*
 * Keeps the grab list as JSON in the profile folder and reads it back. Loading takes the present
 * form, with whole journeys, and two older ones with a row per passenger, whose rows are grouped
 * into journeys by kept state and party. One row that cannot be read makes the whole file count as
 * damaged, and it is then put aside instead of being loaded in part. Saving writes the present
 * form, so an older file is converted by the next save. Once KeepGrabListSaved is hooked to the
 * list, changes to what is kept start the saves by themselves.
 */
#include "grab/GrabListFile.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "grab/GrabParty.h"
#include "grab/ReadGrabTask.h"
#include "util/ProfileSaver.h"
#include "util/ProfileStore.h"

namespace lunvex {

namespace {

constexpr std::string_view kFileName = "grab-list.json";
constexpr int kOldFormatVersion = 1;      // the rows' display cells
constexpr int kRequestFormatVersion = 2;  // one passenger's request a row, typed fields
constexpr int kFormatVersion = 3;         // journeys
constexpr int kOldKeptCells = 8;          // and the done mark, under its own key, when there is one
// The key of each kept cell of the older form, in cell order.
constexpr std::array<const char*, kOldKeptCells> kOldCellKeys{
    "train", "from", "to", "date", "passenger", "ticketType", "identity", "seatOrder"};

// The passenger's fields, each under its own key.
using PassengerField = std::pair<const char*, std::string PassengerRecord::*>;
// Writing and both passenger readers go through this one table, which keeps their keys the same.
// Every field is required on reading, so a key renamed or added here makes files written before
// unreadable.
const std::array<PassengerField, 6> kPassengerFields{{
    {"name", &PassengerRecord::passenger_name},
    {"type", &PassengerRecord::passenger_type},
    {"typeName", &PassengerRecord::passenger_type_name},
    {"idTypeCode", &PassengerRecord::passenger_id_type_code},
    {"idTypeName", &PassengerRecord::passenger_id_type_name},
    {"idNo", &PassengerRecord::passenger_id_no},
}};

// QString::fromStdString takes the bytes as UTF-8, which the Chinese names and seat classes need.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonObject StationObject(const Station& station) {
    return {{"name", Text(station.name)}, {"code", Text(station.code)}};
}

QJsonObject PassengerObject(const PassengerRecord& record) {
    QJsonObject passenger;
    for (const auto& [key, field] : kPassengerFields) {
        passenger.insert(QLatin1String(key), Text(record.*field));
    }
    return passenger;
}

QJsonArray TextArray(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts) {
        array.append(Text(text));
    }
    return array;
}

QJsonObject PairObject(const StationPair& pair) {
    return {{"from", StationObject(pair.from)}, {"to", StationObject(pair.to)}};
}

// The berth key is left out when no berth is wished, and ReadTraveller takes its absence as no
// wish. The seat letter is written even when empty, because its reader requires the key.
QJsonObject TravellerObject(const JourneyTraveller& traveller) {
    QJsonObject object{{"passenger", PassengerObject(traveller.passenger)},
                       {"ticketType", Text(std::string(TicketTypeCode(traveller.ticketType)))},
                       {"seatLetter", Text(traveller.seatLetter)}};
    if (traveller.berth) {
        object.insert(QStringLiteral("berth"), Text(std::string(BerthName(*traveller.berth))));
    }
    return object;
}

QJsonObject TrainObject(const JourneyTrain& train) {
    return {{"train", Text(train.trainCode)},
            {"from", StationObject(train.stations.from)},
            {"to", StationObject(train.stations.to)},
            {"departTime", Text(train.departTime)},
            {"seatClasses", TextArray(train.seatClasses)}};
}

// A state that is not kept leaves no keys at all, and ReadState reads their absence as the default
// state. So a row that is merely under way when saved comes back as a fresh one.
void InsertKeptState(const RowState& state, QJsonObject& object) {
    if (!state.IsKept()) {
        return;
    }
    object.insert(QStringLiteral("state"), Text(RowStatusWord(state.status)));
    object.insert(QStringLiteral("order"), Text(state.detail));
    if (state.ordered) {
        object.insert(QStringLiteral("ordered"),
                      QJsonObject{{"date", Text(DateText(state.ordered->date))},
                                  {"train", Text(state.ordered->trainCode)},
                                  {"seatClass", Text(state.ordered->seatClass)}});
    }
}

// The keys here are the ones ReadJourneyRow and its helpers look up, so both sides have to change
// together. The row's id is not written.
QJsonObject JourneyObject(const GrabListRow& row) {
    const GrabJourney& journey = row.journey;
    QJsonArray travellers;
    for (const JourneyTraveller& traveller : journey.travellers) {
        travellers.append(TravellerObject(traveller));
    }
    std::vector<std::string> dates;
    for (const TravelDate date : journey.dates) {
        dates.push_back(DateText(date));
    }
    QJsonArray pairs;
    for (const StationPair& pair : journey.queryPairs) {
        pairs.append(PairObject(pair));
    }
    QJsonArray trains;
    for (const JourneyTrain& train : journey.trains) {
        trains.append(TrainObject(train));
    }
    QJsonObject object{{"travellers", travellers},
                       {"seatClasses", TextArray(journey.seatClasses)},
                       {"dates", TextArray(dates)},
                       {"queryPairs", pairs},
                       {"trains", trains}};
    // Written only when set, since a present window object makes the journey read back as one with
    // a window. Times are whole minutes after midnight: 08:30 is stored as 510.
    if (journey.window) {
        object.insert(QStringLiteral("window"),
                      QJsonObject{{"earliest", static_cast<int>(journey.window->earliest.count())},
                                  {"latest", static_cast<int>(journey.window->latest.count())}});
    }
    // This object is written even when empty; each value inside is there only when the traveller
    // set it.
    QJsonObject opening;
    if (journey.saleOpening.presaleDays) {
        opening.insert(QStringLiteral("presaleDays"), *journey.saleOpening.presaleDays);
    }
    if (journey.saleOpening.saleTime) {
        opening.insert(QStringLiteral("saleTime"),
                       static_cast<int>(journey.saleOpening.saleTime->count()));
    }
    object.insert(QStringLiteral("saleOpening"), opening);
    InsertKeptState(row.state, object);
    return object;
}

// Reads the text under `key` into `text`; false when it is there but no text, or missing and
// not `optional`.
bool ReadText(const QJsonObject& object, const char* key, std::string& text,
              bool optional = false) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() && optional) {
        return true;
    }
    if (!value.isString()) {
        return false;
    }
    text = value.toString().toStdString();
    return true;
}

// Leaves `type` as it was when the code is missing, is no text or is not a known one.
bool ReadTicketType(const QJsonObject& object, TicketType& type) {
    std::string code;
    const std::optional<TicketType> read =
        ReadText(object, "ticketType", code) ? TicketTypeOfCode(code) : std::nullopt;
    if (read) {
        type = *read;
    }
    return read.has_value();
}

// toObject gives an empty object for any other kind of value, so it may be called before the
// isObject check. The station may be half filled when this returns false, and callers then drop
// the row.
bool ReadStation(const QJsonValue& value, Station& station) {
    const QJsonObject object = value.toObject();
    return value.isObject() && ReadText(object, "name", station.name) &&
           ReadText(object, "code", station.code);
}

// Seats are appended in file order, which is the order of preference. An empty array is accepted;
// one bad item refuses the whole row.
bool ReadSeats(const QJsonValue& value, std::vector<SeatWish>& seats) {
    if (!value.isArray()) {
        return false;
    }
    for (const QJsonValue& item : value.toArray()) {
        std::string seatClass;
        std::string choice;
        if (!item.isObject() || !ReadText(item.toObject(), "class", seatClass) ||
            !ReadText(item.toObject(), "choice", choice)) {
            return false;
        }
        seats.push_back(SeatWish::Of(std::move(seatClass), choice));
    }
    return true;
}

// Both keys may be missing, which is how a row without a kept state is written. An order text
// without a state word is refused, as there would be no state for it to belong to.
bool ReadState(const QJsonObject& object, RowState& state) {
    std::string word;
    if (!ReadText(object, "state", word, true) || !ReadText(object, "order", state.detail, true)) {
        return false;
    }
    if (word.empty()) {
        return state.detail.empty();
    }
    // A known word is not enough: one for a state that is not kept is refused too, because
    // InsertKeptState writes no such word.
    return ReadRowStatusWord(word, state.status) && state.IsKept();
}

// A row of the per-request forms: one passenger's request and its kept state.
struct KeptRequest {
    GrabRequest request;
    RowState state;
};

// The date of a request row: a text as the row was written; one that is no date is kept as
// none, the row's journey then having no date.
bool ReadRequestDate(const QJsonObject& object, TravelDate& date) {
    std::string text;
    if (!ReadText(object, "date", text)) {
        return false;
    }
    // The substitute date must fail ok(): JourneyOf and OrderedOf test for that and leave the date
    // out. TakePastRows later counts a journey without dates as past.
    date = ReadDateText(text).value_or(TravelDate{});
    return true;
}

// The request row of a kept object; nothing unless every field is there and of its kind.
std::optional<KeptRequest> ReadRequestRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue passengerValue = object.value(QStringLiteral("passenger"));
    if (!passengerValue.isObject()) {
        return std::nullopt;
    }
    KeptRequest row;
    GrabRequest& request = row.request;
    for (const auto& [key, field] : kPassengerFields) {
        if (!ReadText(passengerValue.toObject(), key, request.passenger.*field)) {
            return std::nullopt;
        }
    }
    // The chain stops at the first field that fails, and the half-filled row is then thrown away.
    const bool whole = ReadTicketType(object, request.ticketType) &&
                       ReadStation(object.value(QStringLiteral("from")), request.from) &&
                       ReadStation(object.value(QStringLiteral("to")), request.to) &&
                       ReadRequestDate(object, request.travelDate) &&
                       ReadText(object, "train", request.trainCode) &&
                       ReadSeats(object.value(QStringLiteral("seats")), request.seats) &&
                       ReadState(object, row.state);
    return whole ? std::optional<KeptRequest>(std::move(row)) : std::nullopt;
}

// A row of the older form: its cells, read as they were written; nothing unless every cell is a
// text.
std::optional<KeptRequest> ReadOldRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    GrabRow cells;
    // The cells are filled by position, so the order of kOldCellKeys must match what ReadGrabTask
    // expects in each place.
    for (int cell = 0; cell < kOldKeptCells; ++cell) {
        if (!ReadText(object, kOldCellKeys[cell], cells[static_cast<size_t>(cell)])) {
            return std::nullopt;
        }
    }
    std::string done;
    if (!ReadText(object, "done", done, true)) {
        return std::nullopt;
    }
    std::optional<GrabRequest> request = ReadGrabTask(cells);
    if (!request) {
        return std::nullopt;
    }
    // `done` is still empty here when the row had no done mark, since that key is optional.
    return KeptRequest{std::move(*request), ReadOldDoneMark(done)};
}

// The journey of one party of request rows: its date, train and classes, every passenger of it
// a traveller (a passenger's later rows in the party add nothing new).
GrabJourney JourneyOfParty(const GrabParty& party) {
    // The first member supplies the date, train, classes and the leading traveller. The party must
    // therefore have at least one member.
    GrabJourney journey = JourneyOf(party.members.front().request);
    for (const GrabPartyMember* member : DistinctPassengers(party.members)) {
        // The first member is already a traveller through JourneyOf above; the address comparison
        // keeps it from being added twice.
        if (member != &party.members.front()) {
            journey.travellers.push_back(JourneyOf(member->request).travellers.front());
        }
    }
    return journey;
}

// The alternative a kept state of a per-request row was ordered on: its date, train and first
// class (the older forms did not say which class).
std::optional<OrderedAlternative> OrderedOf(const KeptRequest& row) {
    // Without a kept state nothing was ordered, and without a valid date the alternative cannot be
    // named, so in both cases the journey carries none.
    if (!row.state.IsKept() || !row.request.travelDate.ok()) {
        return std::nullopt;
    }
    return OrderedAlternative{
        row.request.travelDate, row.request.trainCode,
        row.request.seats.empty() ? std::string() : row.request.seats.front().seatClass};
}

// The journeys of per-request rows: the rows of one party with one kept state (rows grabbed
// together, so ordered together) become one journey, in the order of their first rows.
std::vector<GrabListRow> JourneysOfRequests(std::vector<KeptRequest> rows) {
    std::vector<std::pair<RowState, std::vector<GrabPartyMember>>> byState;
    // Groups are found by a linear search and stay in the order their states first appear. Rows
    // with different states never share a journey, even if they would form one party: a passenger
    // whose ticket was ordered must not be mixed with one still waiting.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto same = std::find_if(byState.begin(), byState.end(), [&](const auto& group) {
            return group.first == rows[i].state;
        });
        // The reference is good for this pass only, as a later emplace_back may move the groups.
        auto& group = same != byState.end()
                          ? *same
                          : byState.emplace_back(rows[i].state, std::vector<GrabPartyMember>{});
        // The row id serves here as a place in the file, counted from 1: the row at index 0 gets
        // 1. The loop below takes the 1 off again to find the row. The request is copied, so
        // `rows` is still whole at that point.
        group.second.push_back(GrabPartyMember{GrabRowId{i + 1}, rows[i].request});
    }
    std::vector<std::pair<std::uint64_t, GrabListRow>> journeys;
    for (auto& [state, members] : byState) {
        for (const GrabParty& party : FormGrabParties(std::move(members))) {
            const KeptRequest& first = rows[party.members.front().row.value - 1];
            RowState kept = state;
            // Filled in only now, from the party's first row, because the date, train and class
            // belong to the party and not to the state the rows were grouped by.
            kept.ordered = OrderedOf(first);
            journeys.emplace_back(party.members.front().row.value,
                                  GrabListRow{{}, JourneyOfParty(party), kept, {}});
        }
    }
    // Puts the journeys back in file order. If rows 1 and 3 share a state but not a party and row
    // 2 has another state, the groups leave row 2 for last; sorting by first row moves it between
    // them again.
    std::stable_sort(journeys.begin(), journeys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GrabListRow> list;
    for (auto& [place, row] : journeys) {
        list.push_back(std::move(row));
    }
    return list;
}

// An empty array is a valid list of no texts, while a missing key is refused.
bool ReadTexts(const QJsonValue& value, std::vector<std::string>& texts) {
    if (!value.isArray()) {
        return false;
    }
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) {
            return false;
        }
        texts.push_back(item.toString().toStdString());
    }
    return true;
}

bool ReadPair(const QJsonValue& value, StationPair& pair) {
    const QJsonObject object = value.toObject();
    return value.isObject() && ReadStation(object.value(QStringLiteral("from")), pair.from) &&
           ReadStation(object.value(QStringLiteral("to")), pair.to);
}

// A missing or empty berth means no wish. A berth name that is not known refuses the traveller, so
// a wish is not silently lost.
std::optional<JourneyTraveller> ReadTraveller(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue passengerValue = object.value(QStringLiteral("passenger"));
    if (!value.isObject() || !passengerValue.isObject()) {
        return std::nullopt;
    }
    JourneyTraveller traveller;
    for (const auto& [key, field] : kPassengerFields) {
        if (!ReadText(passengerValue.toObject(), key, traveller.passenger.*field)) {
            return std::nullopt;
        }
    }
    std::string berth;
    if (!ReadTicketType(object, traveller.ticketType) ||
        !ReadText(object, "seatLetter", traveller.seatLetter) ||
        !ReadText(object, "berth", berth, true)) {
        return std::nullopt;
    }
    if (!berth.empty()) {
        traveller.berth = BerthNamed(berth);
        if (!traveller.berth) {
            return std::nullopt;
        }
    }
    return traveller;
}

// The departure time and the class list must be present but may be empty; an empty class list
// means the classes are unknown.
std::optional<JourneyTrain> ReadTrain(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    JourneyTrain train;
    const bool whole = value.isObject() && ReadText(object, "train", train.trainCode) &&
                       ReadStation(object.value(QStringLiteral("from")), train.stations.from) &&
                       ReadStation(object.value(QStringLiteral("to")), train.stations.to) &&
                       ReadText(object, "departTime", train.departTime) &&
                       ReadTexts(object.value(QStringLiteral("seatClasses")), train.seatClasses);
    return whole ? std::optional<JourneyTrain>(std::move(train)) : std::nullopt;
}

// Stricter than ReadRequestDate: a text that is no date refuses the journey instead of being kept
// as none.
bool ReadDates(const QJsonValue& value, std::vector<TravelDate>& dates) {
    std::vector<std::string> texts;
    if (!ReadTexts(value, texts)) {
        return false;
    }
    for (const std::string& text : texts) {
        const std::optional<TravelDate> date = ReadDateText(text);
        if (!date) {
            return false;
        }
        dates.push_back(*date);
    }
    return true;
}

// Reads every item of an array with `read` and stops at the first that yields nothing. Items read
// before that stay in `items`, so a caller must discard them when this returns false.
template <typename T, typename Reader>
bool ReadEach(const QJsonValue& value, std::vector<T>& items, Reader read) {
    if (!value.isArray()) {
        return false;
    }
    for (const QJsonValue& item : value.toArray()) {
        std::optional<T> one = read(item);
        if (!one) {
            return false;
        }
        items.push_back(std::move(*one));
    }
    return true;
}

// The window may be missing, but when the key is there it must be an object with two numbers.
// Dropping a bad one quietly would leave a journey that has neither trains nor a window to choose
// by.
bool ReadWindowAndOpening(const QJsonObject& object, GrabJourney& journey) {
    const QJsonValue window = object.value(QStringLiteral("window"));
    if (window.isObject()) {
        const QJsonObject times = window.toObject();
        if (!times.value("earliest").isDouble() || !times.value("latest").isDouble()) {
            return false;
        }
        journey.window = DepartureWindow{std::chrono::minutes(times.value("earliest").toInt()),
                                         std::chrono::minutes(times.value("latest").toInt())};
    } else if (!window.isUndefined()) {
        return false;
    }
    // Here a missing key or a value of another kind just leaves the setting unset. These settings
    // are optional, so they do not cost the user the list.
    const QJsonObject opening = object.value(QStringLiteral("saleOpening")).toObject();
    if (opening.value("presaleDays").isDouble()) {
        journey.saleOpening.presaleDays = opening.value("presaleDays").toInt();
    }
    if (opening.value("saleTime").isDouble()) {
        journey.saleOpening.saleTime = std::chrono::minutes(opening.value("saleTime").toInt());
    }
    return true;
}

// Adds the ordered alternative to what ReadState reads. The key may be missing, as it is for rows
// without a kept state and for kept ones whose alternative was not known.
bool ReadJourneyState(const QJsonObject& object, RowState& state) {
    if (!ReadState(object, state)) {
        return false;
    }
    const QJsonValue ordered = object.value(QStringLiteral("ordered"));
    if (ordered.isUndefined()) {
        return true;
    }
    OrderedAlternative alternative;
    std::string date;
    const QJsonObject fields = ordered.toObject();
    // If "ordered" is no object, `fields` is empty and the first read fails, which refuses the
    // row.
    if (!ReadText(fields, "date", date) || !ReadText(fields, "train", alternative.trainCode) ||
        !ReadText(fields, "seatClass", alternative.seatClass)) {
        return false;
    }
    const std::optional<TravelDate> travelDate = ReadDateText(date);
    if (!travelDate) {
        return false;
    }
    alternative.date = *travelDate;
    state.ordered = alternative;
    return true;
}

// The journey of a kept object; nothing unless every field is there and of its kind.
std::optional<GrabListRow> ReadJourneyRow(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    GrabListRow row;
    GrabJourney& journey = row.journey;
    // A journey needs 1 to 5 travellers; the other lists may be empty as long as their arrays are
    // there. The order of the checks does not affect the result, since any failure drops the row.
    const bool whole =
        ReadEach(object.value(QStringLiteral("travellers")), journey.travellers, ReadTraveller) &&
        !journey.travellers.empty() && journey.travellers.size() <= kMaxJourneyTravellers &&
        ReadTexts(object.value(QStringLiteral("seatClasses")), journey.seatClasses) &&
        ReadDates(object.value(QStringLiteral("dates")), journey.dates) &&
        ReadEach(object.value(QStringLiteral("queryPairs")), journey.queryPairs,
                 [](const QJsonValue& item) {
                     // ReadPair fills a parameter and returns a bool, while ReadEach wants an
                     // optional, so this turns one into the other.
                     StationPair pair;
                     return ReadPair(item, pair) ? std::optional<StationPair>(pair) : std::nullopt;
                 }) &&
        ReadEach(object.value(QStringLiteral("trains")), journey.trains, ReadTrain) &&
        ReadWindowAndOpening(object, journey) && ReadJourneyState(object, row.state);
    return whole ? std::optional<GrabListRow>(std::move(row)) : std::nullopt;
}

struct ReadList {
    std::vector<GrabListRow> rows;
    bool oldForm = false;
};

// `cells` picks the reader for the oldest form. As with journeys, one bad row refuses them all.
std::optional<std::vector<KeptRequest>> ReadRequestRows(const QJsonArray& array, bool cells) {
    std::vector<KeptRequest> rows;
    for (const QJsonValue& value : array) {
        std::optional<KeptRequest> row = cells ? ReadOldRow(value) : ReadRequestRow(value);
        if (!row) {
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

// The journeys of the file's text; nothing when it is not a grab list of a known form.
std::optional<ReadList> ReadRows(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    // toInt gives 0 for a version that is missing or no whole number, and 0 matches none of the
    // known forms.
    const int version = object.value("version").toInt();
    ReadList list;
    if (version == kFormatVersion && object.value("journeys").isArray()) {
        if (!ReadEach(object.value("journeys"), list.rows, ReadJourneyRow)) {
            return std::nullopt;
        }
        return list;
    }
    // A file of the present version without a "journeys" array also ends up here and is refused,
    // as its version is neither of the older two.
    if ((version != kRequestFormatVersion && version != kOldFormatVersion) ||
        !object.value("rows").isArray()) {
        return std::nullopt;
    }
    std::optional<std::vector<KeptRequest>> rows =
        ReadRequestRows(object.value("rows").toArray(), version == kOldFormatVersion);
    if (!rows) {
        return std::nullopt;
    }
    // Tells the caller that the file on disk still has an older form although the rows are
    // journeys now.
    list.oldForm = true;
    list.rows = JourneysOfRequests(std::move(*rows));
    return list;
}

// The file's whole text.
std::string ListText(const std::vector<GrabListRow>& rows) {
    QJsonArray array;
    for (const GrabListRow& row : rows) {
        array.append(JourneyObject(row));
    }
    const QJsonObject object{{"version", kFormatVersion}, {"journeys", array}};
    return QJsonDocument(object).toJson().toStdString();
}

}  // namespace

std::string GrabListFilePath(const std::string& folder) {
    return ProfileStore(folder).PathOf(kFileName);
}

// The caller has to tell the outcomes apart by `state`, since the rows are empty for a missing, an
// unreadable and a damaged file alike, and for a list that was saved empty.
LoadedGrabList LoadGrabList(const std::string& folder) {
    LoadedGrabList loaded;
    const ProfileStore store(folder);
    const ProfileFileText file = store.Read(kFileName);
    if (file.state == ProfileFileState::Missing) {
        return loaded;
    }
    if (file.state == ProfileFileState::Unreadable) {
        // The file stays where it is in this case: its content was never seen, so it is not judged
        // damaged.
        loaded.state = GrabListFileState::Unreadable;
        loaded.reason = file.reason;
        return loaded;
    }
    std::optional<ReadList> rows = ReadRows(QByteArray::fromStdString(file.bytes));
    if (!rows) {
        loaded.state = GrabListFileState::Damaged;
        // The damaged file is put aside before any new save can write over it, and the path is
        // handed on so the user can be told where it went.
        loaded.keptAsidePath = store.KeepAside(kFileName);
        return loaded;
    }
    loaded.state = GrabListFileState::Read;
    loaded.rows = std::move(rows->rows);
    loaded.oldForm = rows->oldForm;
    return loaded;
}

// Save returns the reason of a failure, so an empty text means the list was written.
bool SaveGrabList(const std::string& folder, const std::vector<GrabListRow>& rows) {
    return ProfileStore(folder).Save(kFileName, ListText(rows)).empty();
}

// Moves the journeys with no date left out of `rows` and returns them; both lists keep their
// order. Today still counts as left. With today at 4 May, a journey for 3 and 5 May stays with 5
// May only, and one for 1 and 2 May is past. A journey that had no dates is past as well, whatever
// its state.
std::vector<GrabListRow> TakePastRows(std::vector<GrabListRow>& rows, TravelDate today) {
    std::vector<GrabListRow> past;
    std::vector<GrabListRow> kept;
    for (GrabListRow& row : rows) {
        // Works on a copy, so a past journey is returned with its own dates and the caller can
        // still show them.
        std::vector<TravelDate> left = row.journey.dates;
        std::erase_if(left, [&](TravelDate date) { return date < today; });
        if (left.empty()) {
            past.push_back(std::move(row));
            continue;
        }
        row.journey.dates = std::move(left);
        kept.push_back(std::move(row));
    }
    rows = std::move(kept);
    return past;
}

// The saver refers to `list` and reads it from its own thread, so the list must outlive the saver
// and Rows() must be callable while other threads change it. `failed` gets the reason when a save
// does not succeed.
void KeepGrabListSaved(GrabListModel& list, const std::string& folder,
                       std::function<void(const std::string& reason)> failed) {
    // The list's text is made on the saver's thread, of the list as it is when the save begins.
    auto saver = std::make_shared<ProfileSaver>(
        ProfileStore(folder), std::string(kFileName), [&list] { return ListText(list.Rows()); },
        std::move(failed));
    // The handler shares ownership of the saver and so keeps it alive after this function returns.
    // Changes that leave the kept content as it was, such as a passing row state, cause no write.
    list.AddChangeHandler([saver](const GrabListChange& change) {
        if (change.keptChanged) {
            saver->Save();
        }
    });
}

}  // namespace lunvex
