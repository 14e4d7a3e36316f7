/*
 * Checks what saving and restoring a state does to the processor's parameters. Most tests take or
 * build a block, pass it to setStateInformation and compare plainValues before and after; some
 * save again and compare the bytes. A block is either refused as a whole, leaving the parameters
 * as they were, or accepted, and then a child without a usable number leaves its own parameter
 * alone. The StateRefusal tests share a processor moved away from its defaults and a record of its
 * values, so that a refusal can be told from a reset.
 */
#include "CorvanelAudioProcessor.h"
#include "ProcessorStateText.h"
#include "ProcessorTestSupport.h"
#include "SavedState.h"
#include "SavedStateBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Values come in the order of getParameters, so two results can be compared index by index.
// getValue gives a position from 0 to 1, which convertFrom0to1 turns into the parameter's own
// units. The cast to a reference throws if a parameter is not a ranged one.
std::vector<float> plainValues (CorvanelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter&> (*p).convertFrom0to1 (p->getValue()));
    return values;
}

juce::MemoryBlock saveState (CorvanelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The text must be well-formed XML, because parseXML returns null otherwise and its result is
// dereferenced at once. Damaged texts go through savedStateBlockAround instead.
juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// A processor whose parameters all differ from their defaults.
void moveEveryParameter (CorvanelAudioProcessor& processor)
{
    // A new parameter needs an entry here, or the tests that rely on this helper would compare its
    // default with itself. The 0.5 for dry also has to stay different from the 0.25 that the
    // refusal states carry.
    setPlain (processor, "dry", 0.5f);
    setPlain (processor, "wet", 1.2f);
    setPlain (processor, "size", 0.3f);
    setPlain (processor, "time", 0.95f);
    setPlain (processor, "predelay", 42.5f);
    setPlain (processor, "tone", 0.8f);
    setPlain (processor, "diffusion", 0.1f);
    setPlain (processor, "lowcut", 300.0f);
    setPlain (processor, "pregain", 3.0f);
    setPlain (processor, "freeze", 1.0f);
    setPlain (processor, "mod", 0.6f);
    setPlain (processor, "quality", 3.0f);
}
} // namespace

TEST (State, RoundTripIntoAFreshInstance)
{
    CorvanelAudioProcessor source;
    moveEveryParameter (source);
    const auto saved = saveState (source);

    CorvanelAudioProcessor target;
    const auto defaults = plainValues (target);
    target.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    EXPECT_EQ (plainValues (target), plainValues (source));
    // Guards the comparison above it: had the moves in the source had no effect, two sets of
    // defaults would also be equal.
    EXPECT_NE (plainValues (target), defaults);
    EXPECT_EQ (saveState (target), saved);
}

TEST (State, ByteLayoutOfAFreshInstance)
{
    CorvanelAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Eight header bytes and the closing zero make nine, so a larger block has at least one byte
    // of text, and the reads below stay inside it.
    ASSERT_GT (block.getSize(), 9u);
    const unsigned char magic[] = { 0x56, 0x43, 0x32, 0x21 };
    EXPECT_EQ (std::memcmp (bytes, magic, 4), 0);

    const auto textLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The stored length counts the text alone, without the header or the closing zero: 100 bytes
    // of text make a block of 109.
    EXPECT_EQ (block.getSize(), textLength + 9u);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), textLength);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // One child for each parameter, including those still at their defaults.
    EXPECT_EQ (xml->getNumChildElements(), 12);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
    EXPECT_EQ (xml->getChildByAttribute ("id", "quality")->getDoubleAttribute ("value"), 1.0);
}

TEST (State, RejectedBlocksChangeNothing)
{
    CorvanelAudioProcessor donor;
    moveEveryParameter (donor);
    const auto good = saveState (donor);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    // Copies the good block and overwrites single bytes by offset: 0 to 3 are the magic, 4 to 7
    // the length with its lowest byte first, and the text starts at 8. An edit of offset 7 to 0x80
    // therefore sets the top bit of the length.
    const auto withBytes = [&] (std::initializer_list<std::pair<size_t, unsigned char>> edits)
    {
        juce::MemoryBlock copy (good);
        for (const auto& [offset, value] : edits)
            copy[offset] = static_cast<char> (value);
        return copy;
    };

    struct Case { const char* what; juce::MemoryBlock block; };
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (goodBytes, 8) },
        { "wrong magic", withBytes ({ { 0, 0x57 } }) },
        { "zero length", withBytes ({ { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } }) },
        { "length with top bit", withBytes ({ { 7, 0x80 } }) },
        { "other root", stateFromXml ("<SETTINGS><PARAM id=\"dry\" value=\"0.5\"/></SETTINGS>") },
        { "not XML", withBytes ({ { 8, 'x' }, { 9, 'y' }, { 10, 'z' } }) },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case starts from the defaults. The donor's values all differ
        // from those, so a damaged copy of its block that got through would show.
        CorvanelAudioProcessor processor;
        const auto before = plainValues (processor);
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (plainValues (processor), before) << c.what;
    }
}

TEST (State, RootNameIsComparedWithoutCase)
{
    CorvanelAudioProcessor processor;
    const auto block = stateFromXml ("<parameters><PARAM id=\"dry\" value=\"0.5\"/></parameters>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plainValue (processor, "dry"), 0.5f);
}

TEST (State, MissingChildrenAndChildrenWithoutANumberKeepTheirValue)
{
    CorvanelAudioProcessor processor;
    // These three are moved first so that keeping a value can be told from falling back to the
    // default. The state then leaves out mod, gives wet no value and gives size a text that is no
    // number.
    setPlain (processor, "mod", 0.6f);
    setPlain (processor, "wet", 1.2f);
    setPlain (processor, "size", 0.3f);

    const auto block = stateFromXml ("<PARAMETERS>"
                                     "<PARAM id=\"dry\" value=\"0.25\"/>"
                                     "<PARAM id=\"wet\"/>"
                                     "<PARAM id=\"size\" value=\"abc\"/>"
                                     "<PARAM id=\"time\" value=\"1.0\"/>"
                                     "<PARAM id=\"unknown\" value=\"7\"/>"
                                     "</PARAMETERS>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plainValue (processor, "dry"), 0.25f);
    EXPECT_NEAR (plainValue (processor, "wet"), 1.2f, 1e-6f); // child without a value: unchanged
    EXPECT_NEAR (plainValue (processor, "size"), 0.3f, 1e-6f); // value that is no number: unchanged
    EXPECT_EQ (plainValue (processor, "time"), 0.999f); // clamped to the range
    EXPECT_NEAR (plainValue (processor, "mod"), 0.6f, 1e-6f); // no child: unchanged

    // Children the processor does not know survive the next save, and the kept
    // values are saved as they stand.
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByAttribute ("id", "unknown"), nullptr);
    for (const auto* id : { "mod", "wet", "size" })
    {
        ASSERT_NE (xml->getChildByAttribute ("id", id), nullptr) << id;
        // Compares the number written in the saved text with the one the parameter holds, so a
        // kept value that was left out or saved as its default would fail.
        EXPECT_NEAR (xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"), plainValue (processor, id), 1e-6) << id;
    }
}

// A processor with every parameter moved away from its default, and a state that
// would move "dry" again if it were accepted, so that a refusal is visible.
class StateRefusal : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a test that gets a state accepted does not
    // disturb the others. The values are recorded after the moves, since they are what a refusal
    // has to preserve.
    StateRefusal()
    {
        moveEveryParameter (processor);
        before = plainValues (processor);
    }

    // All cases of a test share one processor and one record. Once a block has been accepted and
    // has changed a value, the cases after it can fail too, so look at the first failure first.
    void expectRefused (const juce::MemoryBlock& block, const std::string& what)
    {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (plainValues (processor), before) << what;
    }

    // A valid state of ours with the given text in place of its first child.
    static std::string stateAround (const std::string& inside)
    {
        // The text goes in as it stands, without escaping, so a case can break the markup itself.
        // The dry child comes after it: if the state is accepted, dry moves from 0.5 to 0.25, and
        // if reading stops at the damage, nothing may have been applied.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + inside
               + "<PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>";
    }

    CorvanelAudioProcessor processor;
    std::vector<float> before;
};

TEST_F (StateRefusal, TheAcceptedControlStateWouldMoveDry)
{
    // Guards the fixture: without the damage, the same text is accepted.
    const auto block = savedStateBlockAround (stateAround ("<PARAM id=\"mod\" value=\"0.1\"/>"));
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plainValue (processor, "dry"), 0.25f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mod"), 0.1f);
}

TEST_F (StateRefusal, TextThatIsNotUtf8IsRefused)
{
    struct Case { const char* what; juce::MemoryBlock block; };
    // The overlong forms spell a character in more bytes than it needs: C0 AF and E0 80 AF would
    // both decode to 2F, the slash. ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would
    // be U+110000, one past the last code point. In C3 28 the second byte is not a continuation
    // byte. When adding cases, remember that a hex escape swallows every hex digit that follows
    // it.
    const Case cases[] = {
        // The framework's XML reader never returned on these 32 bytes.
        { "the hanging state", savedStateBlockAround ("<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"/>") },
        // It read past the end of the text on these.
        { "truncated declaration", savedStateBlockAround ("<?xml \xff") },
        { "truncated attribute", savedStateBlockAround ("<PARAMETERS a=\"\xf0") },
        { "truncated text", savedStateBlockAround ("<PARAMETERS>\xf0") },
        { "in an attribute", savedStateBlockAround (stateAround ("<PARAM id=\"mod\" value=\"0\xac\xbf\xbb\xa6\"/>")) },
        { "in an unknown attribute", savedStateBlockAround (stateAround ("<PARAM id=\"mod\" note=\"\xff\"/>")) },
        { "in a tag name", savedStateBlockAround (stateAround ("<PARAM\xc3\x28 id=\"mod\" value=\"0.1\"/>")) },
        { "in text", savedStateBlockAround (stateAround ("caf\xe9 ")) },
        { "truncated two-byte sequence", savedStateBlockAround (stateAround ("<X a=\"\xc3\"/>")) },
        { "truncated three-byte sequence", savedStateBlockAround (stateAround ("<X a=\"\xe2\x82\"/>")) },
        { "truncated four-byte sequence at the end", savedStateBlockAround (stateAround ("") + "\xf0\x9f\x8e") },
        { "overlong slash", savedStateBlockAround (stateAround ("<X a=\"\xc0\xaf\"/>")) },
        { "overlong NUL", savedStateBlockAround (stateAround ("<X a=\"\xc0\x80\"/>")) },
        { "overlong three-byte form", savedStateBlockAround (stateAround ("<X a=\"\xe0\x80\xaf\"/>")) },
        { "surrogate", savedStateBlockAround (stateAround ("<X a=\"\xed\xa0\x80\"/>")) },
        { "beyond U+10FFFF", savedStateBlockAround (stateAround ("<X a=\"\xf4\x90\x80\x80\"/>")) },
    };

    for (const auto& c : cases)
        expectRefused (c.block, c.what);
}

TEST_F (StateRefusal, DeclarationsDeepNestingAndBulkAreRefused)
{
    // Opens and closes the same number of elements, so the markup is balanced and depth is what
    // sets it apart. 600 levels take only 4,200 bytes.
    const auto nested = [] (size_t depth) { return repeated ("<a>", depth) + repeated ("</a>", depth); };

    struct Case { const char* what; std::string text; };
    // The entity expansion would grow from less than a kilobyte to 300,000 characters: ten uses of
    // b, each standing for 150 uses of a, each of those 200 letters long. Several cases repeat one
    // limit at different sizes, so that one far beyond it and one much nearer to it are both
    // refused.
    const Case cases[] = {
        { "self-referencing entity",
          "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"&a;\">]>"
          "<PARAMETERS><PARAM id=\"dry\" value=\"0.25\" x=\"&a;\"/></PARAMETERS>" },
        { "entity expansion",
          "<!DOCTYPE PARAMETERS [<!ENTITY a \"" + std::string (200, 'a') + "\"><!ENTITY b \"" + repeated ("&a;", 150)
              + "\">]><PARAMETERS><PARAM id=\"dry\" value=\"0.25\" x=\"" + repeated ("&b;", 10) + "\"/></PARAMETERS>" },
        { "document type alone", "<!DOCTYPE PARAMETERS><PARAMETERS><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>" },
        { "40,000 elements deep", stateAround (nested (40000)) },
        { "600 elements deep", stateAround (nested (600)) },
        { "20 elements deep", stateAround (nested (20)) },
        { "50,000 attributes", stateAround ("<X" + repeated (" a=\"\"", 50000) + "/>") },
        { "100 attributes on one element", stateAround ("<X" + repeated (" a=\"\"", 100) + "/>") },
        { "1,000 children", stateAround (repeated ("<X/>", 1000)) },
        { "larger than any state of ours", stateAround ("<X note=\"" + std::string (70 * 1024, 'n') + "\"/>") },
        // The framework's tree would keep both, its writer only the last: the state
        // would not save as it restored.
        { "an attribute twice", stateAround ("<PARAM id=\"lowcut\" id=\"quality\" value=\"1.0\"/>") },
        { "an attribute twice on the root", "<PARAMETERS a=\"1\" a=\"2\"><PARAM id=\"dry\" value=\"0.25\"/></PARAMETERS>" },
        { "an attribute and its base64 form",
          stateAround ("<PARAM id=\"mod\" value=\"0.5\" base64:value=\""
                       + juce::MemoryBlock ("0.1", 3).toBase64Encoding().toStdString() + "\"/>") },
    };

    for (const auto& c : cases)
        expectRefused (savedStateBlockAround (c.text), c.what);

    // Many megabytes of anything are refused unread.
    juce::MemoryBlock huge (8 * 1024 * 1024, true);
    expectRefused (huge, "eight megabytes of zeros");
    // Unlike the zeros, this block has the expected framing and well-formed markup, and white
    // space between elements is accepted elsewhere. Its size is what has to refuse it; accepted,
    // it would set dry to 0.25.
    const auto hugeState = savedStateBlockAround (stateAround (std::string (8 * 1024 * 1024, ' ')));
    expectRefused (hugeState, "eight megabytes of white space");
}

// Within every limit as read, but past one as the module would save it: escaping
// makes the text longer, the module adds the parameters a state leaves out, and its
// names. Taking such a state would lose the session on the next load.
TEST_F (StateRefusal, StatesWhoseSavedFormWouldNotReadBackAreRefused)
{
    // Leaves out the dry child that stateAround adds, so that the state names no parameter and all
    // twelve have to be added on saving.
    const auto noParameters = [] (const std::string& inside)
    { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + inside + "</PARAMETERS>"; };
    std::string names;
    // 254 different names, N0 to N253; the root's own name makes 255.
    for (int i = 0; i < 254; ++i)
        names += "<N" + std::to_string (i) + "/>";

    struct Case { const char* what; std::string text; };
    // Each case grows when it is saved. 20,000 '>' become 80,000 characters at four each, 15,000
    // letters grow from 30,000 bytes to 90,000 at six characters each, and 30,000 tabs become
    // 120,000. In the fourth, 511 children and the root make 512 elements, and twelve more make
    // 524. In the last, PARAM, id and value bring 255 names to 258.
    const Case cases[] = {
        { "20,000 '>', each saved as \"&gt;\"", stateAround ("<X a=\"" + std::string (20000, '>') + "\"/>") },
        { "15,000 accented letters, each saved as a reference", stateAround ("<X a=\"" + repeated ("\xC3\xA9", 15000) + "\"/>") },
        { "30,000 tabs, each saved as \"&#9;\"", stateAround ("<X a=\"" + std::string (30000, '\t') + "\"/>") },
        { "511 other children, and twelve parameters added", noParameters (repeated ("<X/>", 511)) },
        { "255 names, and PARAM, id and value added", noParameters (names) },
    };

    for (const auto& c : cases)
    {
        const auto block = savedStateBlockAround (c.text);
        // Shows that the block is within the size limit as it is read, so its size on arrival
        // cannot be the reason for a refusal.
        ASSERT_LT (block.getSize(), velunor::state::largestProcessorStateBytes) << c.what;
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        // Whatever the module took, a fresh instance takes what it then saves.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        CorvanelAudioProcessor fresh;
        fresh.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        // The fresh instance starts from the defaults, which differ from the moved values in the
        // processor. If it refused the saved block, it would keep those defaults and fail here.
        EXPECT_EQ (plainValues (fresh), plainValues (processor)) << c.what << ": what the module saves reads back";
        // The check before this one would also pass for a state that was accepted and could be
        // read back; this one asks that it was not accepted at all.
        EXPECT_EQ (plainValues (processor), before) << c.what << ": refused";
    }
}

TEST_F (StateRefusal, NonFiniteValuesRefuseTheWholeState)
{
    // 1e39 is finite as a double but too large for a float, and 1e-999 is too small for a double;
    // both refuse the state just as nan does. The refusal is total: the valid dry value in the
    // same state must not be applied either.
    for (const auto* value : { "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999", "1e39", "1e-999" })
    {
        expectRefused (savedStateBlockAround (stateAround ("<PARAM id=\"wet\" value=\"" + std::string (value) + "\"/>")), value);
        // The child's type makes no difference. A child called OTHER still counts as the quality
        // parameter because its id says so, and so its value is held to the same rule.
        expectRefused (savedStateBlockAround (stateAround ("<OTHER id=\"quality\" value=\"" + std::string (value) + "\"/>")),
                       std::string (value) + " on a child of another type");
    }

    // A non-finite value for a name that is no parameter of ours stays, as any unknown child does.
    const auto unknown = savedStateBlockAround (stateAround ("<PARAM id=\"later\" value=\"nan\"/>"));
    processor.setStateInformation (unknown.getData(), static_cast<int> (unknown.getSize()));
    // Dry is the last child, so its new value shows that the state was accepted although an
    // earlier child holds nan.
    EXPECT_EQ (plainValue (processor, "dry"), 0.25f);
}

TEST_F (StateRefusal, ValuesThatAreNoNumberLeaveTheirParameterAlone)
{
    const auto wetBefore = plainValue (processor, "wet");

    // Covers a missing value, an empty or blank one, and texts that only begin like a number. The
    // last one shows that attribute names are compared with case, unlike the root's name: VALUE
    // does not count as value, so this child has none.
    for (const auto* child : { "<PARAM id=\"wet\"/>", "<PARAM id=\"wet\" value=\"\"/>", "<PARAM id=\"wet\" value=\" \"/>",
                               "<PARAM id=\"wet\" value=\"abc\"/>", "<PARAM id=\"wet\" value=\"0.5x\"/>",
                               "<PARAM id=\"wet\" value=\"1,5\"/>", "<PARAM id=\"wet\" value=\"0x1\"/>",
                               "<PARAM id=\"wet\" VALUE=\"0.5\"/>" })
    {
        const auto block = savedStateBlockAround (stateAround (child));
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_FLOAT_EQ (plainValue (processor, "wet"), wetBefore) << child;
        EXPECT_EQ (plainValue (processor, "dry"), 0.25f) << child << ": the rest of the state applies";
        // Puts dry back to 0.5, so that 0.25 in the next round comes from that round's block and
        // is not left over from this one.
        setPlain (processor, "dry", 0.5f);
    }
}

TEST_F (StateRefusal, ShapesThatHungOrAbortedHostsAreRefused)
{
    // An instance still at its defaults supplies the text for the damaged cases. The fixture's
    // processor holds other values throughout, so a state that got through would change it.
    CorvanelAudioProcessor factory;
    const auto factoryText = [&]
    {
        const auto block = saveState (factory);
        // Drops the eight header bytes in front and the zero byte at the end: eight and one make
        // the nine taken from the size.
        return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    }();
    const auto replaced = [&] (const std::string& what, const std::string& with)
    {
        auto text = factoryText;
        // Replaces the first match only. The searched text must occur in the saved state, since
        // replace throws std::out_of_range when find returns npos; a change in how states are
        // written can therefore stop this test here.
        text.replace (text.find (what), what.size(), with);
        return text;
    };

    struct Case { const char* what; juce::MemoryBlock block; };
    // The cases made with replaced start from a state the module itself saved and differ from it
    // only in the inserted shape, so that shape is what has to be refused.
    const Case cases[] = {
        // 21 bytes that looped the framework's XML reader for ever.
        { "a processing instruction inside a tag", savedStateBlockAround ("<A><B/<?x?>>") },
        { "a processing instruction before a '>'", savedStateBlockAround (replaced ("<PARAMETERS>", "<PARAMETERS<?pi x?>>")) },
        { "a processing instruction before the last '/>'", savedStateBlockAround (replaced ("\"/></PARAMETERS>", "\"<?pi x?>/></PARAMETERS>")) },
        // 54 bytes whose base64 size aborted the host; a size of 2e9 took gigabytes.
        { "a base64 attribute with a negative size", savedStateBlockAround ("<PARAMETERS><X base64:a=\"-1.A\"/></PARAMETERS>") },
        { "a base64 attribute claiming 2e9 bytes", savedStateBlockAround ("<PARAMETERS><X base64:a=\"2000000000.A\"/></PARAMETERS>") },
        { "a base64 parameter value", savedStateBlockAround (replaced ("value=\"1.0\"", "base64:value=\"3.BMjK\"")) },
        { "a processing instruction between children", savedStateBlockAround (replaced ("/><PARAM", "/><?pi?><PARAM")) },
        { "a comment between children", savedStateBlockAround (replaced ("/><PARAM", "/><!-- c --><PARAM")) },
        { "a CDATA section", savedStateBlockAround (replaced ("/><PARAM", "/><![CDATA[<x>]]><PARAM")) },
        { "text between children", savedStateBlockAround (replaced ("/><PARAM", "/>text<PARAM")) },
        { "an unclosed root", savedStateBlockAround (replaced ("</PARAMETERS>", "")) },
        { "a namespace", savedStateBlockAround (replaced ("<PARAMETERS>", "<PARAMETERS xmlns=\"urn:x\">")) },
    };

    for (const auto& c : cases)
        expectRefused (c.block, c.what);
}

TEST (State, AcceptedTextsMakeTheTreeTheFrameworkMade)
{
    // Texts our reader takes, compared with what the framework's reader and tree
    // conversion made of them (safe here: the texts are the test's own).
    const char* const texts[] = {
        "<PARAMETERS><PARAM id=\"dry\" value=\"0.5\"/></PARAMETERS>",
        "<parameters><PARAM id=\"dry\" value=\"0.5\"/></parameters>",
        "<?xml version='1.0'?>\n<PARAMETERS>\n\t<PARAM id='wet' value=' 0.25 '/>\n</PARAMETERS>\n",
        "<PARAMETERS note=\"&lt;kept&gt; &amp; &quot;saved&quot; &#233;&#x20AC;&#10;\"><PARAM id=\"mod\" value=\"1e-1\" x=\"\"/></PARAMETERS>",
        "<PARAMETERS><PARAM id=\"later\" value=\"nan\"/><NOTE text=\"caf\xc3\xa9\"><X><Y z=\"1\"/></X></NOTE></PARAMETERS>",
        "<PARAMETERS><OTHER id=\"quality\" value=\"2\"/><PARAM id=\"size\"/></PARAMETERS>",
    };

    juce::StringArray ids;
    for (const auto& info : velunor::parameterTable)
        ids.add (info.id);

    for (const auto* text : texts)
    {
        const auto block = savedStateBlockAround (text);
        const auto document = readSavedState (block.getData(), static_cast<int> (block.getSize()), "PARAMETERS", ids);
        // Stops the test if a text is refused, because the document is dereferenced in the next
        // step.
        ASSERT_TRUE (document.has_value()) << text;
        const auto ours = parameterTreeFor (*document, ids);

        // The text is decoded as UTF-8 explicitly, because one of the cases holds an accented
        // letter as two bytes.
        auto theirs = juce::ValueTree::fromXml (*juce::parseXML (juce::String::fromUTF8 (text)));
        // Children to be removed are collected first and removed after the loop, because removing
        // them while walking the tree would disturb the iteration.
        juce::Array<juce::ValueTree> withoutValue;
        for (auto child : theirs)
            if (ids.contains (child["id"].toString()))
            {
                // The framework keeps attribute values as text, while our tree holds a parameter's
                // value as a number. Converting them makes the two comparable: ' 0.25 ' becomes
                // 0.25 and 1e-1 becomes 0.1. A ValueTree is a handle to shared data, so changing
                // the loop's copy changes the tree itself. Children with an unknown id keep their
                // text, such as nan.
                if (child.hasProperty ("value"))
                    child.setProperty ("value", child["value"].toString().getDoubleValue(), nullptr);
                else
                    withoutValue.add (child);
            }
        // Our tree leaves out a parameter's child that has no value, such as the one for size in
        // the last text, so it has to go from the framework's tree too.
        for (auto& child : withoutValue)
            theirs.removeChild (child, nullptr);

        EXPECT_TRUE (ours.isEquivalentTo (theirs)) << text << "\n" << ours.toXmlString() << "\n" << theirs.toXmlString();
    }
}

TEST (State, WhatIsSavedIsTheValueEachParameterHolds)
{
    // Values a parameter clamps or snaps: saved as the parameter holds them, the same
    // on every save, whether restored once or again into the same instance.
    const auto state = savedStateBlockAround ("<PARAMETERS><PARAM id=\"dry\" value=\"7\"/><PARAM id=\"wet\" value=\"0.12345\"/>"
                                              "<PARAM id=\"freeze\" value=\"2\"/><PARAM id=\"lowcut\" value=\"10\"/>"
                                              "<PARAM id=\"quality\" value=\"2.7\"/><PARAM id=\"predelay\" value=\"-3\"/></PARAMETERS>");

    CorvanelAudioProcessor processor;
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto first = saveState (processor);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (first.getData(), static_cast<int> (first.getSize()));
    ASSERT_NE (xml, nullptr);
    // What each parameter makes of the value in the state: dry 7 is clamped down to 1.5, freeze 2
    // to 1, lowcut 10 is raised to 20 and predelay -3 to 0, while wet 0.12345 snaps to 0.123 and
    // quality 2.7 to 3.
    const std::pair<const char*, double> held[] = { { "dry", 1.5 }, { "wet", 0.123 }, { "freeze", 1.0 },
                                                    { "lowcut", 20.0 }, { "quality", 3.0 }, { "predelay", 0.0 } };
    for (const auto& [id, value] : held)
    {
        EXPECT_FLOAT_EQ (plainValue (processor, id), static_cast<float> (value)) << id;
        // The saved text must hold the adjusted value and not the one that came in: 1.5 for dry,
        // not 7.
        EXPECT_FLOAT_EQ (static_cast<float> (xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value")), plainValue (processor, id)) << id;
    }

    EXPECT_EQ (saveState (processor), first) << "saved twice";
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Byte for byte the same, so restoring a state twice neither adds children nor lets a value
    // drift.
    EXPECT_EQ (saveState (processor), first) << "restored again into the same instance";

    CorvanelAudioProcessor other;
    other.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (saveState (other), first) << "restored into another instance";
}

TEST (State, SingleByteDamageNeverInventsAValue)
{
    // Every byte of a saved state, replaced in turn by bytes that break a number, a
    // name or the markup, may leave a parameter where it stood or restore the saved
    // value, and nothing else: never zero, a default or a value read from damage.
    CorvanelAudioProcessor donor;
    moveEveryParameter (donor);
    const auto saved = saveState (donor);
    const auto savedValues = plainValues (donor);

    CorvanelAudioProcessor target;
    // Every value here differs from the one moveEveryParameter gives the donor, such as 1.3
    // against 0.5 for dry. Without that, a parameter left alone could not be told from a restored
    // one. Keep the two lists apart when changing either.
    const std::pair<const char*, float> targetSettings[] = {
        { "dry", 1.3f }, { "wet", 0.9f }, { "size", 0.9f }, { "time", 0.2f }, { "predelay", 200.0f },
        { "tone", 0.1f }, { "diffusion", 0.9f }, { "lowcut", 600.0f }, { "pregain", 0.5f },
        { "freeze", 0.0f }, { "mod", 0.2f }, { "quality", 2.0f },
    };

    int changedParameters = 0;
    for (size_t offset = 0; offset < saved.getSize(); ++offset)
    {
        // None of these bytes is a digit, a point or a sign, so a damaged number cannot turn into
        // another plain one. The zero byte ends the text early, and 0xff never occurs in valid
        // UTF-8. Where the damage equals the byte already there, the block stays whole and must
        // restore everything.
        for (const char damage : { 'x', '"', '<', '>', '/', '=', '&', '!', '\0', '\xff' })
        {
            // Set again for each damaged block, because the one before may have restored the
            // donor's values.
            for (const auto& [id, value] : targetSettings)
                setPlain (target, id, value);
            // Read back from the parameters and not taken from the table, since the check below
            // compares floats exactly and needs the values as the parameters report them.
            const auto targetValues = plainValues (target);

            juce::MemoryBlock damaged (saved);
            damaged[offset] = damage;
            target.setStateInformation (damaged.getData(), static_cast<int> (damaged.getSize()));

            const auto after = plainValues (target);
            for (size_t i = 0; i < after.size(); ++i)
            {
                // Each parameter is judged on its own, so damage to one child may leave that
                // parameter alone while the others are restored.
                EXPECT_TRUE (after[i] == targetValues[i] || after[i] == savedValues[i])
                    << "byte " << offset << " as " << int (static_cast<unsigned char> (damage)) << ", parameter " << i
                    << ": " << after[i];
                // Counts restored parameters over the whole sweep. If every block were refused,
                // the check above would pass each time, and only this count would show that
                // nothing had been restored.
                changedParameters += after[i] != targetValues[i] ? 1 : 0;
            }
        }
    }

    // Damage outside the values still restores them: the sweep sees both outcomes.
    EXPECT_GT (changedParameters, 0);
}
