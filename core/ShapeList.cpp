#include "core/ShapeList.h"

#include "core/CadDocument.h"
#include "core/ObjectManager.h"
#include "core/TextArchive.h"

CShapeList::~CShapeList() = default;

const char* CShapeList::GetTypeName() const {
    return TypeNameOf(kTypeShapeList);
}

int CShapeList::GetTypeId() const {
    return kTypeShapeList;
}

CCadShape* CShapeList::InsertBefore(CCadShape* position, CCadShape* shape) {
    if (!shape)
        return nullptr;
    return m_list.InsertBefore(position, shape);
}

bool CShapeList::AddTail(CCadShape* shape) {
    return m_list.AddTail(shape);
}

CObjectPtr<CCadShape> CShapeList::Remove(CCadShape* position) {
    return m_list.Remove(position);
}

void CShapeList::AttachDocument(CCadDocument* document, DocumentAttach action) {
    for (CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        shape->AttachDocument(document, action);
}

void CShapeList::Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const {
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        shape->Draw(proxy, dc, mode);
}

CFloatRect CShapeList::GetBoundRect(CCadDocument* document) const {
    CFloatRect bounds;
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        bounds.UniteBounds(shape->GetBoundRect(document));
    return bounds;
}

CCadObject* CShapeList::CreateNew(int size, const void* data) const {
    return new CShapeList;
}

CCadObject* CShapeList::Clone() const {
    auto* copy = new CShapeList;
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext()) {
        const CObjectPtr<CCadObject> clone(shape->Clone());
        copy->AddTail(dynamic_cast<CCadShape*>(clone.Get()));
    }
    return copy;
}

void CShapeList::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "SHAPES", LineEnd::Lf);
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        WriteShapeObject(document, archive, shape);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CShapeList::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadShapes(document, archive, lexer, *this);
}

void CShapeList::AppendFrom(CShapeList& source) {
    while (CCadShape* shape = source.GetHead()) {
        CObjectPtr<CCadShape> moving(shape);
        source.Remove(shape);
        AddTail(shape);
    }
}

void ReadShapes(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                CShapeList& list) {
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    const bool moveUp = document && document->IsLegacyHeader();
    const double paperHeight = moveUp ? document->GetPaperExtent().y : 0;
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_CLOSE)
            return;
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        const CObjectPtr<CCadShape> shape = ReadShapeObject(document, archive, lexer);
        if (!shape)
            continue;
        if (moveUp)
            shape->Move(CFloatPoint(0, paperHeight));
        list.AddTail(shape.Get());
    }
}
