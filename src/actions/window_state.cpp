#include "actions/window_state.h"

#include "common/build_config.h"
#include "common/values.h"
#include "store/settings.h"

namespace kerovane::actions {

namespace {

Json defaultSchool()
{
    Json school = Json::object();
    for (const char* key : {"name", "motto", "address", "city", "phone", "email", "nif", "stat", "director", "logo",
                            "opening_decision", "opening_date", "closure_code"})
        school[key] = "";
    school["country"] = "Madagascar";
    school["recovery_question"] = "Code de récupération";
    school["recovery_answer"] = build::kInitialRecoveryAnswer;
    return school;
}

Json defaultYear()
{
    return Json{{"id", ""}, {"name", ""}, {"is_closed", 0}, {"is_active", 1}};
}

Json overlaid(Json base, const Json* received)
{
    if (received && received->is_object()) {
        for (auto it = received->begin(); it != received->end(); ++it)
            base[it.key()] = it.value();
    }
    return base;
}

}  // namespace

Json defaultState()
{
    Json state = Json::object();
    state["school"] = defaultSchool();
    state["settings"] = store::defaultSettings();
    state["academicYears"] = Json::array();
    state["activeYear"] = defaultYear();
    for (const char* key : {"classes", "students", "enrollments", "subjects", "grades", "termRecords"})
        state[key] = Json::array();
    state["bulletinCount"] = 0;
    return state;
}

Json stateFromSnapshot(Json snapshot)
{
    Json state = defaultState();
    if (!snapshot.is_object())
        return state;
    const Json& received = memberOrNull(snapshot, "settings");
    const Json receivedSettings = received.is_object() ? received : Json::object();
    const Json school = overlaid(defaultSchool(), member(snapshot, "school"));
    const Json year = overlaid(defaultYear(), member(snapshot, "activeYear"));
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        state[it.key()] = std::move(it.value());

    Json settings = overlaid(store::defaultSettings(), &receivedSettings);
    settings["table_columns"] = store::displayColumns(receivedSettings);
    settings["summary_rows"] = store::displaySummaryRows(receivedSettings);
    state["settings"] = std::move(settings);
    state["school"] = school;
    state["activeYear"] = year;
    return state;
}

bool isYearClosed(const Json& state)
{
    const Json* year = member(state, "activeYear");
    return year && toNumber(member(*year, "is_closed"), 0.0) == 1.0;
}

const Json& listOf(const Json& state, std::string_view key)
{
    static const Json empty = Json::array();
    const Json* list = member(state, key);
    return list && list->is_array() ? *list : empty;
}

}  // namespace kerovane::actions
