/*
 * Turns the factory bank's source into numbers the tests can compare, using the processor's own
 * parameters for text parsing and step size. Each value helper builds a processor for the call and
 * throws on an identifier it does not have. The command helper stands apart and shares no state
 * with them.
 */
#include "PresetTestSupport.h"

#include "CorvanelAudioProcessor.h"
#include "PresetBank.h"

#include <stdexcept>

std::vector<FactoryPreset> factoryBank()
{
    return readPresetBank (juce::File (VELUNOR_BANK_SOURCE).loadFileAsString());
}

std::map<juce::String, float> listedPlainValues (const FactoryPreset& preset)
{
    CorvanelAudioProcessor processor;
    std::map<juce::String, float> plain;
    for (const auto& [id, listed] : preset.values)
    {
        auto* parameter = processor.parameterState.getParameter (id);
        if (parameter == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        // getValueForText answers in the normalised 0 to 1 range, so the result must be converted
        // back to the plain range before it can be compared.
        plain[id] = listed.isString() ? parameter->convertFrom0to1 (parameter->getValueForText (listed.toString()))
                                      : static_cast<float> (static_cast<double> (listed));
    }
    return plain;
}

float halfStepOf (const juce::String& parameterId)
{
    CorvanelAudioProcessor processor;
    const auto* parameter = processor.parameterState.getParameter (parameterId);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + parameterId.toStdString());
    const auto interval = parameter->getNormalisableRange().interval;
    // A range with interval 0 has no grid, and a step of 1 stands in, giving 0.5.
    return 0.5f * (interval > 0.0f ? interval : 1.0f);
}

CommandRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        throw std::runtime_error ("cannot start " + command[0].toStdString());

    CommandRun run;
    // Reading until the output ends comes before the wait, since a child blocked on a full pipe
    // would never finish.
    run.output = process.readAllProcessOutput().toStdString();
    if (! process.waitForProcessToFinish (60000))
        throw std::runtime_error (command[0].toStdString() + " did not finish");
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}
