// Every type the type table marks creatable is made by the factory by id and by name, and a
// default object of it is written and read back to the same text.

#include "core/ObjectManager.h"
#include "core/TextArchive.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "shapes/ShapePrototypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <typeinfo>

namespace {

// The arrays that the factory makes for these ids answer the root's name and id.
constexpr int kTypesAnsweringObject[] = {kTypeVertexArray, kTypePointFlagArray};

// How a type stands in the text form: a block of its key around what WriteText writes; a
// block WriteText writes with its own key; or no text of its own (a face colour is written
// as a value of its owner, arrays are never written).
enum class TextForm { KeyAroundBody, OwnBlock, None };

TextForm TextFormOf(int id) {
    if (id == kTypeLayer)
        return TextForm::OwnBlock;
    if (id == kTypeFace || id == kTypeVertexArray || id == kTypeShapeArray ||
        id == kTypePointFlagArray)
        return TextForm::None;
    return TextForm::KeyAroundBody;
}

bool Contains(std::span<const int> ids, int id) {
    return std::ranges::find(ids, id) != ids.end();
}

std::string WrittenObject(const CCadObject& object, const char* key, TextForm form) {
    return WrittenBytes([&](plat::Archive& archive) {
        if (form == TextForm::KeyAroundBody)
            WriteBlockBegin(archive, key, LineEnd::None);
        object.WriteText(nullptr, archive);
        if (form == TextForm::KeyAroundBody)
            WriteBlockEnd(archive, LineEnd::Lf);
    });
}

// Reads the block of text with a new object made by the block's key; the whole text must be
// read.
CObjectPtr<CCadObject> ReadObject(const std::string& text) {
    TextSource source(text);
    EXPECT_EQ(source.lexer.NextToken(source.archive), TOKEN_NAME);
    CObjectPtr<CCadObject> object =
        GetObjectManager().CreateByName(source.lexer.GetTokenText(), 0, nullptr);
    if (object)
        object->ReadText(nullptr, source.archive, source.lexer);
    EXPECT_EQ(source.lexer.NextToken(source.archive), TOKEN_END);
    return object;
}

} // namespace

TEST(TypeTable, EveryCreatableTypeIsMadeByIdAndNameAndReadsBackItsText) {
    RegisterShapePrototypes();
    for (const CTypeInfo& type : kTypeTable) {
        if (!type.creatable)
            continue;
        SCOPED_TRACE(type.name);
        const CObjectPtr<CCadObject> byId = GetObjectManager().CreateById(type.id, 0, nullptr);
        const CObjectPtr<CCadObject> byName =
            GetObjectManager().CreateByName(type.name, 0, nullptr);
        ASSERT_TRUE(byId);
        ASSERT_TRUE(byName);
        EXPECT_EQ(typeid(*byId), typeid(*byName));
        EXPECT_EQ(byId->GetRefCount(), 1);
        const bool answersObject = Contains(kTypesAnsweringObject, type.id);
        EXPECT_EQ(byId->GetTypeId(), answersObject ? kTypeObject : type.id);
        EXPECT_STREQ(byId->GetTypeName(), answersObject ? "OBJECT" : type.name);

        const TextForm form = TextFormOf(type.id);
        const std::string written = WrittenObject(*byId, type.name, form);
        if (form == TextForm::None) {
            EXPECT_EQ(written, "");
            continue;
        }
        const CObjectPtr<CCadObject> read = ReadObject(written);
        ASSERT_TRUE(read);
        EXPECT_EQ(typeid(*read), typeid(*byId));
        EXPECT_EQ(WrittenObject(*read, type.name, form), written);
    }
}
