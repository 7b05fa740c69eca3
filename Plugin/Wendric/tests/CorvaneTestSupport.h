#pragma once
// A document for the Corvane readers and writer to work on, the messages they show, and the
// shapes they made, seen through the plug-in's own queries.

#include "DocumentTestSupport.h"
#include "HostCalls.h"
#include "KvdBuilder.h"
#include "WendricMessages.h"

#include "core/CadPage.h"
#include "core/PaperInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

class CorvaneTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The program loads its paper and scale lists at start-up; a paper is chosen from them.
        GetPaperInfoManager().LoadLists();
        GetOptionManager().paperSize = {"A4", 210, 297};
        GetOptionManager().paperDirect = 1;
        ASSERT_TRUE(m_document.OnNewDocument());
        m_previousSink = kvd::SetMessageSink(
            [this](const std::string& text, const std::string&) { m_shown.push_back(text); });
    }
    void TearDown() override {
        kvd::SetMessageSink(m_previousSink);
        DocumentTest::TearDown();
    }

public:
    // The tables' checks reach these through the fixture.
    std::string WriteInput(const std::string& bytes, const std::string& name) {
        const std::string path = FilePath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    CCadPage* Page() const { return m_document.GetCurrentPage().Get(); }
    std::vector<CCadLayer*> Layers() const {
        std::vector<CCadLayer*> layers;
        for (CCadLayer* layer = Page()->GetFirstLayer(); layer; layer = layer->GetNext())
            layers.push_back(layer);
        return layers;
    }
    // The shapes of a layer on the current sheet, as plug-in objects.
    static std::vector<CCadObject*> Shapes(CCadLayer* layer) {
        std::vector<CCadObject*> shapes;
        for (auto* shape = reinterpret_cast<CCadObject*>(
                 kvd::DocQuery(DOCPI_GET_FIRST_SHAPE, static_cast<CCadObject*>(layer)));
             shape; shape = reinterpret_cast<CCadObject*>(kvd::Query(shape, OBJPI_NEXT)))
            shapes.push_back(shape);
        return shapes;
    }
    std::vector<CCadObject*> LastLayerShapes() const { return Shapes(Layers().back()); }

    CBrivelDoc m_document;
    std::vector<std::string> m_shown;

private:
    kvd::MessageSink m_previousSink;
};

inline int TypeOf(CCadObject* object) {
    return static_cast<int>(kvd::Query(object, OBJPI_GET_TYPE));
}

inline CCadObject* ObjectProperty(CCadObject* object, int property) {
    PropValue value;
    return kvd::GetProperty(object, property, value) && value.kind == PROP_TYPE_OBJECT
               ? value.GetObject()
               : nullptr;
}

// A style or face record of the shape's object property.
template <class Record>
Record StyleOf(CCadObject* shape, int property) {
    Record record{};
    CCadObject* style = ObjectProperty(shape, property);
    EXPECT_NE(style, nullptr);
    if (style)
        kvd::GetData(style, record);
    return record;
}

template <class Record>
Record DataOf(CCadObject* shape) {
    Record record{};
    EXPECT_GT(kvd::Query(shape, OBJPI_GET_DATA, &record, sizeof record), 0);
    return record;
}
