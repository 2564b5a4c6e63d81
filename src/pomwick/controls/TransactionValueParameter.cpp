/*
 * Turns a gesture's begin, set and end calls into one UI edit on a parameter. Values are previewed
 * inside the held edit; ending the gesture commits it, while cancel() or destruction drops it.
 */
#include "pomwick/controls/TransactionValueParameter.h"

#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>

namespace pomwick::ui
{
TransactionValueParameter::TransactionValueParameter(PomwickProcessor& p, const char* id)
    : processor(p),
      parameterId(id),
      parameter(p.parameters().getParameter(id))
{
    jassert(parameter != nullptr);
}

TransactionValueParameter::~TransactionValueParameter()
{
    cancel();
}

void TransactionValueParameter::ensureEdit()
{
    // A second call keeps the edit already held, and with it the start values a cancel goes back
    // to.
    if (!edit.has_value())
        edit.emplace(UiEditTransaction::begin(processor));
}

void TransactionValueParameter::beginGesture()
{
    ensureEdit();
}

bool TransactionValueParameter::previewNormalized(float value)
{
    // With no edit, or a superseded one, the value is dropped, so a gesture must begin before
    // values are set.
    if (!holdsCurrentEdit())
        return false;
    // The edit takes real values, hence the conversion; 1.2 is first limited to 1.
    return edit->preview(parameterId, parameter->convertFrom0to1(std::clamp(value, 0.0f, 1.0f)));
}

void TransactionValueParameter::setValueNormalized(float value)
{
    previewNormalized(value);
}

void TransactionValueParameter::commit()
{
    if (edit.has_value())
        edit->commit();
    // Leaves nothing for a later cancel() to undo.
    edit.reset();
}

void TransactionValueParameter::endGesture()
{
    commit();
}

void TransactionValueParameter::cancel()
{
    edit.reset(); // an active edit cancels itself, restoring its start values
}

float TransactionValueParameter::getDefaultValueNormalized() const
{
    return parameter->getDefaultValue();
}

float TransactionValueParameter::getValueNormalized() const
{
    return parameter->getValue();
}

double TransactionValueParameter::convertToReal(float normalised) const
{
    return static_cast<double>(parameter->convertFrom0to1(normalised));
}

float TransactionValueParameter::convertToNormalized(double real) const
{
    return parameter->convertTo0to1(static_cast<float>(real));
}
} // namespace pomwick::ui
