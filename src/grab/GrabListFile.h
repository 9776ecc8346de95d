#pragma once
// The grab list kept across restarts: each journey in its typed fields (travellers with ticket
// type, seat letter and berth; classes; dates as "yyyy-MM-dd"; query pairs; trains with their
// stations; the departure window; the sale opening) and, for a journey that is done (its order
// placed or handed to the user) or whose order is gone, its state with the alternative ordered,
// so that a restart never grabs a done journey again by itself; in one JSON file of the profile
// folder, written anew at every change of what it keeps. A journey holds the passengers' names
// and documents, never a password, cookie, token or booking key. A list saved in the earlier
// forms (one passenger's request a row, or the rows' display cells through ReadGrabTask) is read
// into journeys (the rows of one party become one journey) and written anew.

#include <functional>
#include <string>
#include <vector>

#include "grab/GrabListModel.h"

namespace lunvex {

enum class GrabListFileState {
    Missing,     // no file yet: an empty list
    Read,        // the rows were read
    Damaged,     // the file made no sense: an empty list
    Unreadable,  // the file cannot be read (`reason` says why): an empty list, the file left
                 // where it is
};

struct LoadedGrabList {
    GrabListFileState state = GrabListFileState::Missing;
    std::vector<GrabListRow> rows;
    // Read from the older form: to be written anew.
    bool oldForm = false;
    // Damaged: the new name of the file, kept beside the place it had (empty when it could not
    // be moved).
    std::string keptAsidePath;
    std::string reason;  // Unreadable: why
};

std::string GrabListFilePath(const std::string& folder);

// The rows kept in `folder`. A damaged file is moved aside under a new name, so that the next
// save does not overwrite it.
LoadedGrabList LoadGrabList(const std::string& folder);

// Writes the whole file anew; a failed save leaves the old one as it was. False when it fails.
bool SaveGrabList(const std::string& folder, const std::vector<GrabListRow>& rows);

// Drops from each journey of `rows` its dates before `today`, takes out the
// journeys with no date left and returns them in order (with their past dates).
std::vector<GrabListRow> TakePastRows(std::vector<GrabListRow>& rows, TravelDate today);

// From now on, every change of `list` saves it into `folder` on a saving thread of its own (the
// changing thread never waits for the disk); each save writes the list as it then is, and the
// last one the list as it last was. `failed` is told on the saving thread why a save failed,
// once for a run of failed saves; every later change tries again. `list` must outlive the
// saving (the process's one list does).
void KeepGrabListSaved(GrabListModel& list, const std::string& folder,
                       std::function<void(const std::string& reason)> failed);

}  // namespace lunvex
