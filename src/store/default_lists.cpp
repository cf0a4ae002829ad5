#include "store/default_lists.h"

namespace kerovane::store {

const Json& defaultColumns()
{
    static const Json columns = Json::parse(R"([
        {"title": "DS 1/20", "width": 18},
        {"title": "DS 2/20", "width": 18},
        {"title": "COEF", "width": 12},
        {"title": "Examen /20", "width": 22},
        {"title": "Moyenne par matière", "width": 24},
        {"title": "Rang par matière", "width": 20},
        {"title": "Appréciation et Observation", "width": 40}
    ])");
    return columns;
}

const Json& newFileColumnsList()
{
    static const Json columns = Json::parse(R"([
        {"title": "DS 1/20", "width": 18, "source": "assessment:DS 1"},
        {"title": "DS 2/20", "width": 18, "source": "assessment:DS 2"},
        {"title": "COEF", "width": 12, "source": "coefficient"},
        {"title": "Examen /20", "width": 22, "source": "assessment:Examen"},
        {"title": "Moyenne par matière", "width": 24, "source": "grade"},
        {"title": "Rang par matière", "width": 20, "source": "rank"},
        {"title": "Appréciation et Observation", "width": 40, "source": "observation"}
    ])");
    return columns;
}

const Json& defaultSummaryRows()
{
    static const Json rows = Json::parse(R"([
        {"title": "TOTAL", "key": "total"},
        {"title": "Moyenne Trimestrielle", "key": "average"},
        {"title": "Rang", "key": "rank"},
        {"title": "Meilleure Moyenne", "key": "bestAverage"},
        {"title": "Moyenne de classe", "key": "classAverage"}
    ])");
    return rows;
}

std::string storedListText(const Json& list)
{
    // dump() with no indent is compact, and ordered_json keeps key order;
    // ensure_ascii stays off so letters are written as they are. Callers put
    // whole numbers in as integers (numberJson) so they print as 18, not 18.0.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kerovane::store
