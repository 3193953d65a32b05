#pragma once
// Boxes whose text is held in capitals: everything typed or pasted is turned
// into upper case, nothing is refused.
#include <QValidator>

namespace kelvane {

class tUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace kelvane
