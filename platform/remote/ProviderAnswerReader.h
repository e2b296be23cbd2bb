#pragma once
// Reads the text of a provider answer straight into rows of variants. An
// answer may hold hundreds of thousands of cells; building the whole JSON
// tree first and converting it afterwards costs more than the query itself.
// Members other than the rows ("fields", "error") are read as JSON trees.

#include "rtl/Variant.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>
#include <vector>

namespace remote {

struct ProviderAnswerText {
    bool isObject = false; // well-formed JSON whose top is an object
    bool hasError = false;
    nlohmann::json error;  // the "error" member
    nlohmann::json fields; // the "fields" member (null when absent)
    bool rowsAreArray = false;
    std::vector<std::vector<rtl::Variant>> rows;
    // The first row that is not an array of values, or the first value that is
    // no well-formed tagged variant, in words; empty when none.
    QString problem;
    bool rowNotArray = false; // the problem is a row that is not an array
};

// The answer as JSON text or, when it is one, as MessagePack of the same tree.
ProviderAnswerText ReadProviderAnswer(const std::string& text);

} // namespace remote
