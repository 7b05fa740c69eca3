/*
 * Evaluates arithmetic expressions separated by commas and yields one double for each finished
 * item. The scanner takes in the whole text and cuts it into tokens; the parser fetches them one
 * at a time through ExprNextToken, computes values as it reduces its stack, and appends each item
 * to a shared result list. The scanner in use is shared state too, set for the length of one
 * evaluation. Results therefore have to be read before the next evaluation clears them.
 */
#include "core/ExprEvaluator.h"

#include "platform/Number.h"

#include <cmath>
#include <iterator>
#include <sstream>

namespace {

constexpr double kPi = 3.141592653589793;

// The grammar symbols the parser holds on its stack and reads as lookahead. Each stack
// entry stands for one state of the LR automaton, so the stack depth is the automaton's.
enum class Symbol : unsigned char {
    // Sits below everything else on the stack, so an operand directly above it is the first list
    // item.
    Bottom,
    List,
    Expr,
    Number,
    Sin,
    Cos,
    Sqrt,
    Plus,
    Minus,
    Times,
    Divide,
    Remainder,
    Power,
    LeftParen,
    RightParen,
    Comma,
    End,
    // Stands for a token outside the grammar. It is never shifted, so it ends the parse with a
    // syntax error once the pending reductions are done.
    Other,
};

struct TerminalCode {
    int code;
    Symbol symbol;
};

// Operators and punctuation arrive as their own character code, the words and the power operator
// as EXPR_ codes.
constexpr TerminalCode kTerminals[] = {
    {EXPR_NUMBER, Symbol::Number}, {EXPR_SIN, Symbol::Sin},   {EXPR_COS, Symbol::Cos},
    {EXPR_SQRT, Symbol::Sqrt},     {EXPR_POW, Symbol::Power}, {'+', Symbol::Plus},
    {'-', Symbol::Minus},          {'*', Symbol::Times},      {'/', Symbol::Divide},
    {'%', Symbol::Remainder},      {'(', Symbol::LeftParen},  {')', Symbol::RightParen},
    {',', Symbol::Comma},
};

struct BinaryOperator {
    Symbol symbol;
    int precedence;
    // Decides between operators of equal precedence: when set, the later one is applied first.
    bool rightToLeft;
    double (*apply)(double left, double right);
};

// The prefix signs share the precedence of the additive operators, which is why they
// reach over "*", "/", "%" and powers that follow them.
constexpr BinaryOperator kBinaryOperators[] = {
    {Symbol::Plus, 1, false, [](double a, double b) { return a + b; }},
    {Symbol::Minus, 1, false, [](double a, double b) { return a - b; }},
    {Symbol::Times, 2, false, [](double a, double b) { return a * b; }},
    {Symbol::Divide, 2, false, [](double a, double b) { return a / b; }},
    {Symbol::Remainder, 2, false, [](double a, double b) { return std::fmod(a, b); }},
    {Symbol::Power, 3, true, [](double a, double b) { return std::pow(a, b); }},
};

struct Function {
    Symbol symbol;
    double (*apply)(double argument);
};

// Angles are in degrees, so sin(30) gives about 0.5. The root of a negative number is NaN, which a
// list evaluation stores but ExprEvaluateNumber turns down.
constexpr Function kFunctions[] = {
    {Symbol::Sin, [](double degrees) { return std::sin(degrees * kPi / 180); }},
    {Symbol::Cos, [](double degrees) { return std::cos(degrees * kPi / 180); }},
    {Symbol::Sqrt, [](double x) { return std::sqrt(x); }},
};

// Not owned. It is null outside an evaluation, and ExprNextToken then reports the end of input.
yyFlexLexer* g_currentScanner = nullptr;

std::vector<double>& ResultList() {
    static std::vector<double> results;
    return results;
}

Symbol SymbolOfToken(int code) {
    if (code <= 0)
        return Symbol::End;
    for (const TerminalCode& terminal : kTerminals)
        if (terminal.code == code)
            return terminal.symbol;
    return Symbol::Other;
}

const BinaryOperator* FindBinaryOperator(Symbol symbol) {
    for (const BinaryOperator& op : kBinaryOperators)
        if (op.symbol == symbol)
            return &op;
    return nullptr;
}

const Function* FindFunction(Symbol symbol) {
    for (const Function& function : kFunctions)
        if (function.symbol == symbol)
            return &function;
    return nullptr;
}

bool StartsOperand(Symbol symbol) {
    return symbol == Symbol::Number || symbol == Symbol::LeftParen || symbol == Symbol::Plus ||
           symbol == Symbol::Minus || FindFunction(symbol);
}

// True when the operator just read must be applied before the one on the stack. In 2^3^2 the
// second power goes first, giving 2^9 = 512; in 8-3-2 the held minus goes first, giving 5 and then
// 3.
bool BindsTighter(const BinaryOperator& next, const BinaryOperator& held) {
    return next.precedence > held.precedence ||
           (next.precedence == held.precedence && held.rightToLeft);
}

// A shift-reduce parser over a bounded stack, so that deep nesting ends in an error
// instead of exhausting the C++ stack. It reduces without looking ahead wherever the
// automaton has a default reduction: that is what appends a finished list item before a
// stray token after it is rejected.
class Parser {
public:
    Parser(yyFlexLexer* scanner, std::vector<double>& results)
        : m_scanner(scanner), m_results(results) {
        // Push never goes beyond this capacity, so the stack is allocated once.
        m_stack.reserve(kExprStackCapacity);
    }

    int Run() {
        Push(Symbol::Bottom, 0);
        for (;;) {
            switch (NextAction()) {
            case Action::Shift:
                if (!Push(m_lookahead, m_lookaheadValue))
                    return kExprStackFull;
                // The token now lives on the stack; the next one is fetched only when a decision
                // needs it.
                m_hasLookahead = false;
                break;
            case Action::Reduce:
                Reduce();
                break;
            case Action::Accept:
                return kExprAccepted;
            case Action::Error:
                return kExprSyntaxError;
            }
        }
    }

private:
    enum class Action { Shift, Reduce, Accept, Error };

    struct Entry {
        Symbol symbol;
        double value;
    };

    // Depth 0 is the topmost entry. A depth beyond the stack answers Bottom, whereas ValueAt makes
    // no such check and needs an existing entry.
    Symbol Top(size_t depth) const {
        return depth < m_stack.size() ? m_stack[m_stack.size() - 1 - depth].symbol : Symbol::Bottom;
    }
    double ValueAt(size_t depth) const { return m_stack[m_stack.size() - 1 - depth].value; }

    // Only a shift can meet a full stack. Reductions pop at least one entry before they push,
    // which is why they ignore the answer.
    bool Push(Symbol symbol, double value) {
        if (m_stack.size() >= kExprStackCapacity)
            return false;
        m_stack.push_back({symbol, value});
        return true;
    }
    void Pop(size_t count) { m_stack.resize(m_stack.size() - count); }

    Symbol Lookahead() {
        if (!m_hasLookahead) {
            m_lookahead = SymbolOfToken(ExprNextToken());
            // For tokens other than numbers this value has no meaning; reductions read only the
            // values of Number and Expr entries.
            m_lookaheadValue = m_scanner ? m_scanner->TokenValue() : 0;
            m_hasLookahead = true;
        }
        return m_lookahead;
    }

    Action NextAction() {
        Symbol top = Top(0);
        // Both symbols complete an operand whatever follows, so no token is read here.
        if (top == Symbol::Number || top == Symbol::RightParen)
            return Action::Reduce;
        Symbol next = Lookahead();
        if (top == Symbol::List) {
            if (next == Symbol::End)
                return Action::Accept;
            return next == Symbol::Comma ? Action::Shift : Action::Error;
        }
        if (FindFunction(top))
            return next == Symbol::LeftParen ? Action::Shift : Action::Error;
        if (top == Symbol::Expr)
            return ActionAfterOperand(next);
        // After the start, a comma, an operator, a sign or "(" an operand must follow.
        return StartsOperand(next) ? Action::Shift : Action::Error;
    }

    // Chooses what to do with a finished operand from the symbol below it and the token after it.
    // In 1+2*3 the times binds tighter than the held plus and is shifted, giving 7. A comma inside
    // parentheses is an error, since lists exist only at the outermost level.
    Action ActionAfterOperand(Symbol next) const {
        Symbol pending = Top(1);
        const BinaryOperator* following = FindBinaryOperator(next);
        if (pending == Symbol::LeftParen)
            return following || next == Symbol::RightParen ? Action::Shift : Action::Error;
        const BinaryOperator* held = FindBinaryOperator(pending);
        // No operator is held, so the operand follows the start or a comma: it either grows
        // through an operator or is finished as a list item.
        if (!held)
            return following ? Action::Shift : Action::Reduce;
        return following && BindsTighter(*following, *held) ? Action::Shift : Action::Reduce;
    }

    void Reduce() {
        Symbol top = Top(0);
        if (top == Symbol::Number)
            return ReplaceWithExpr(1, ValueAt(0));
        if (top == Symbol::RightParen) {
            // A function name lies just below its "(", four entries in all with the argument and
            // ")"; plain parentheses take three.
            const Function* function = FindFunction(Top(3));
            double inner = ValueAt(1);
            return function ? ReplaceWithExpr(4, function->apply(inner))
                            : ReplaceWithExpr(3, inner);
        }
        Symbol pending = Top(1);
        if (pending == Symbol::Bottom || pending == Symbol::Comma) {
            m_results.push_back(ValueAt(0));
            // The first item is popped alone, a later one together with the comma and the List
            // entry before it. Its value is already in the results and stays there even if the
            // parse fails afterwards.
            Pop(pending == Symbol::Bottom ? 1 : 3);
            Push(Symbol::List, 0);
            return;
        }
        const BinaryOperator* op = FindBinaryOperator(pending);
        // An operand below the operator makes it binary; otherwise it is a sign. In 12/-3*2 the
        // product 3*2 is formed first, then negated, and 12/-6 gives -2.
        if (Top(2) == Symbol::Expr)
            return ReplaceWithExpr(3, op->apply(ValueAt(2), ValueAt(0)));
        double operand = ValueAt(0);
        ReplaceWithExpr(2, pending == Symbol::Minus ? -operand : operand);
    }

    void ReplaceWithExpr(size_t count, double value) {
        Pop(count);
        Push(Symbol::Expr, value);
    }

    yyFlexLexer* m_scanner;
    std::vector<double>& m_results;
    std::vector<Entry> m_stack;
    Symbol m_lookahead = Symbol::End;
    double m_lookaheadValue = 0;
    bool m_hasLookahead = false;
};

// Publishes a scanner for the current block and withdraws it on every way out, so no pointer to a
// destroyed local scanner remains. It resets to null instead of restoring an earlier scanner, so
// scopes must not be nested.
class CurrentScannerScope {
public:
    explicit CurrentScannerScope(yyFlexLexer& scanner) { g_currentScanner = &scanner; }
    ~CurrentScannerScope() { g_currentScanner = nullptr; }
    CurrentScannerScope(const CurrentScannerScope&) = delete;
    CurrentScannerScope& operator=(const CurrentScannerScope&) = delete;
};

struct Keyword {
    std::string_view text;
    int token;
};

// Matched as case-sensitive prefixes before single characters are considered; that is how "**"
// becomes one power token and not two times signs. No word boundary is needed, so "sin30" splits
// into sin and 30.
constexpr Keyword kKeywords[] = {
    {"^", EXPR_POW}, {"**", EXPR_POW}, {"sin", EXPR_SIN}, {"cos", EXPR_COS}, {"sqrt", EXPR_SQRT},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

yyFlexLexer::yyFlexLexer(std::istream& input)
    : m_text(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()) {}

int yyFlexLexer::NextToken() {
    SkipBlanks();
    if (m_position >= m_text.size())
        return 0;
    for (const Keyword& keyword : kKeywords) {
        if (StartsWith(keyword.text)) {
            m_position += keyword.text.size();
            return keyword.token;
        }
    }
    if (size_t length = NumberLength(); length > 0) {
        m_tokenValue = plat::Atof(std::string_view(m_text).substr(m_position, length));
        m_position += length;
        return EXPR_NUMBER;
    }
    // Any other character is its own token. The signed conversion makes bytes from 0x80 up
    // negative, and SymbolOfToken takes those as the end of input.
    return static_cast<signed char>(m_text[m_position++]);
}

void yyFlexLexer::SkipBlanks() {
    while (m_position < m_text.size() && IsBlank(m_text[m_position]))
        ++m_position;
}

bool yyFlexLexer::StartsWith(std::string_view word) const {
    return std::string_view(m_text).substr(m_position).starts_with(word);
}

size_t yyFlexLexer::DigitsFrom(size_t position) const {
    while (position < m_text.size() && IsDigit(m_text[position]))
        ++position;
    return position;
}

// The longest prefix of the form digits [. digits-or-none] [e|E [sign] digits]; an
// exponent without digits is not part of the number.
size_t yyFlexLexer::NumberLength() const {
    size_t end = DigitsFrom(m_position);
    // A number has to begin with a digit; a leading sign is left to the parser as a separate
    // token.
    if (end == m_position)
        return 0;
    if (end < m_text.size() && m_text[end] == '.')
        end = DigitsFrom(end + 1);
    if (end < m_text.size() && (m_text[end] == 'e' || m_text[end] == 'E')) {
        size_t digitsStart = end + 1;
        if (digitsStart < m_text.size() &&
            (m_text[digitsStart] == '+' || m_text[digitsStart] == '-'))
            ++digitsStart;
        size_t exponentEnd = DigitsFrom(digitsStart);
        // "1.5e3x" yields length 5, while "2e+" yields 1 and leaves the "e" to become a stray
        // token.
        if (exponentEnd > digitsStart)
            end = exponentEnd;
    }
    return end - m_position;
}

// The parse result is not reported; items finished before an error remain readable. "1,2 3" leaves
// 1 and 2, but "1,2+" leaves only 1, as the second item was never completed.
void ExprEvaluateList(std::string_view text) {
    ResultList().clear();
    std::istringstream input{std::string(text)};
    yyFlexLexer scanner(input);
    CurrentScannerScope scope(scanner);
    ExprParse();
}

std::optional<double> ExprEvaluateNumber(std::string_view text) {
    // A plain number the scanner does not take as one (".5") is still a number.
    size_t used = 0;
    const double plain = plat::Strtod(text, &used);
    const size_t end = text.find_last_not_of(" \t\r\n");
    // The plain reading counts only if it reaches the last character that is not blank: ".5 " uses
    // 2 characters and ends at index 1, while "2*3" stops early and goes to the parser. This path
    // leaves the shared results untouched.
    if (used > 0 && end != std::string_view::npos && used == end + 1)
        return std::isfinite(plain) ? std::optional<double>(plain) : std::nullopt;
    ResultList().clear();
    std::istringstream input{std::string(text)};
    yyFlexLexer scanner(input);
    CurrentScannerScope scope(scanner);
    // Exactly one finite value is accepted, so "1,2" and "1/0" both answer nothing.
    if (ExprParse() != kExprAccepted || ResultList().size() != 1 ||
        !std::isfinite(ResultList().front()))
        return std::nullopt;
    return ResultList().front();
}

// Refers to the shared list itself, so its contents change with the next evaluation that uses the
// parser.
const std::vector<double>& ExprGetValues() {
    return ResultList();
}

int ExprNextToken() {
    return g_currentScanner ? g_currentScanner->NextToken() : 0;
}

int ExprParse() {
    Parser parser(g_currentScanner, ResultList());
    return parser.Run();
}
