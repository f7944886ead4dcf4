// SPDX-License-Identifier: GPL-3.0-or-later
// languagestyles.cpp — the role table: which styles of each lexer are comments, strings, numbers,
// keywords, preprocessor lines, operators, identifiers or plain text.
#include "toolkit/languages.h"

#include <Qsci/qscilexeravs.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercoffeescript.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerd.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexeredifact.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerfortran77.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexermatlab.h>
#include <Qsci/qscilexeroctave.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpo.h>
#include <Qsci/qscilexerpostscript.h>
#include <Qsci/qscilexerpov.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexerspice.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <cstring>

namespace {

using R = StyleRole;

// Each lexer's styles by role, as the names of its class's style numbers say; styles that stand
// for an error or a region (a here-document's body) show as the role of what they hold.
// clang-format off
const StyleRoleRow rows[] = {
    {"bash", R::Default, {QsciLexerBash::Default, QsciLexerBash::Error}},
    {"bash", R::Comment, {QsciLexerBash::Comment}},
    {"bash", R::String, {QsciLexerBash::DoubleQuotedString, QsciLexerBash::SingleQuotedString, QsciLexerBash::Backticks, QsciLexerBash::HereDocumentDelimiter, QsciLexerBash::SingleQuotedHereDocument}},
    {"bash", R::Number, {QsciLexerBash::Number}},
    {"bash", R::Keyword, {QsciLexerBash::Keyword}},
    {"bash", R::Preprocessor, {QsciLexerBash::ParameterExpansion}},
    {"bash", R::Operator, {QsciLexerBash::Operator}},
    {"bash", R::Identifier, {QsciLexerBash::Identifier, QsciLexerBash::Scalar}},
    {"batch", R::Default, {QsciLexerBatch::Default}},
    {"batch", R::Comment, {QsciLexerBatch::Comment}},
    {"batch", R::Keyword, {QsciLexerBatch::Keyword}},
    {"batch", R::Preprocessor, {QsciLexerBatch::Label, QsciLexerBatch::ExternalCommand}},
    {"batch", R::Operator, {QsciLexerBatch::HideCommandChar, QsciLexerBatch::Operator}},
    {"batch", R::Identifier, {QsciLexerBatch::Variable}},
    {"cmake", R::Default, {QsciLexerCMake::Default}},
    {"cmake", R::Keyword, {QsciLexerCMake::BlockWhile, QsciLexerCMake::BlockForeach, QsciLexerCMake::BlockIf}},
    {"cmake", R::Comment, {QsciLexerCMake::Comment}},
    {"cmake", R::String, {QsciLexerCMake::String, QsciLexerCMake::StringLeftQuote, QsciLexerCMake::StringRightQuote, QsciLexerCMake::StringVariable}},
    {"cmake", R::Number, {QsciLexerCMake::Number}},
    {"cmake", R::Keyword, {QsciLexerCMake::Function, QsciLexerCMake::KeywordSet3}},
    {"cmake", R::Preprocessor, {QsciLexerCMake::Label, QsciLexerCMake::BlockMacro}},
    {"cmake", R::Identifier, {QsciLexerCMake::Variable}},
    {"coffeescript", R::Default, {QsciLexerCoffeeScript::Default}},
    {"coffeescript", R::Comment, {QsciLexerCoffeeScript::Comment, QsciLexerCoffeeScript::CommentLine, QsciLexerCoffeeScript::CommentDoc, QsciLexerCoffeeScript::CommentLineDoc, QsciLexerCoffeeScript::CommentDocKeyword, QsciLexerCoffeeScript::CommentDocKeywordError, QsciLexerCoffeeScript::CommentBlock, QsciLexerCoffeeScript::BlockRegexComment}},
    {"coffeescript", R::String, {QsciLexerCoffeeScript::DoubleQuotedString, QsciLexerCoffeeScript::SingleQuotedString, QsciLexerCoffeeScript::UUID, QsciLexerCoffeeScript::UnclosedString, QsciLexerCoffeeScript::VerbatimString, QsciLexerCoffeeScript::Regex, QsciLexerCoffeeScript::BlockRegex}},
    {"coffeescript", R::Number, {QsciLexerCoffeeScript::Number}},
    {"coffeescript", R::Keyword, {QsciLexerCoffeeScript::Keyword, QsciLexerCoffeeScript::KeywordSet2, QsciLexerCoffeeScript::GlobalClass, QsciLexerCoffeeScript::InstanceProperty}},
    {"coffeescript", R::Preprocessor, {QsciLexerCoffeeScript::PreProcessor}},
    {"coffeescript", R::Operator, {QsciLexerCoffeeScript::Operator}},
    {"coffeescript", R::Identifier, {QsciLexerCoffeeScript::Identifier}},
    {"cpp", R::Default, {QsciLexerCPP::Default}},
    {"cpp", R::Comment, {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc, QsciLexerCPP::CommentLineDoc, QsciLexerCPP::CommentDocKeyword, QsciLexerCPP::CommentDocKeywordError, QsciLexerCPP::PreProcessorComment, QsciLexerCPP::PreProcessorCommentLineDoc, QsciLexerCPP::TaskMarker}},
    {"cpp", R::String, {QsciLexerCPP::DoubleQuotedString, QsciLexerCPP::SingleQuotedString, QsciLexerCPP::UUID, QsciLexerCPP::UnclosedString, QsciLexerCPP::VerbatimString, QsciLexerCPP::Regex, QsciLexerCPP::RawString, QsciLexerCPP::TripleQuotedVerbatimString, QsciLexerCPP::HashQuotedString, QsciLexerCPP::EscapeSequence}},
    {"cpp", R::Number, {QsciLexerCPP::Number, QsciLexerCPP::UserLiteral}},
    {"cpp", R::Keyword, {QsciLexerCPP::Keyword, QsciLexerCPP::KeywordSet2, QsciLexerCPP::GlobalClass}},
    {"cpp", R::Preprocessor, {QsciLexerCPP::PreProcessor}},
    {"cpp", R::Operator, {QsciLexerCPP::Operator}},
    {"cpp", R::Identifier, {QsciLexerCPP::Identifier}},
    {"css", R::Default, {QsciLexerCSS::Default, QsciLexerCSS::Important}},
    {"css", R::Comment, {QsciLexerCSS::Comment}},
    {"css", R::String, {QsciLexerCSS::DoubleQuotedString, QsciLexerCSS::SingleQuotedString}},
    {"css", R::Keyword, {QsciLexerCSS::Tag, QsciLexerCSS::ClassSelector, QsciLexerCSS::PseudoClass, QsciLexerCSS::UnknownPseudoClass, QsciLexerCSS::CSS1Property, QsciLexerCSS::UnknownProperty, QsciLexerCSS::IDSelector, QsciLexerCSS::AtRule, QsciLexerCSS::CSS2Property, QsciLexerCSS::Attribute, QsciLexerCSS::CSS3Property, QsciLexerCSS::PseudoElement, QsciLexerCSS::ExtendedCSSProperty, QsciLexerCSS::ExtendedPseudoClass, QsciLexerCSS::ExtendedPseudoElement, QsciLexerCSS::MediaRule}},
    {"css", R::Operator, {QsciLexerCSS::Operator}},
    {"css", R::Identifier, {QsciLexerCSS::Value, QsciLexerCSS::Variable}},
    {"d", R::Default, {QsciLexerD::Default}},
    {"d", R::Comment, {QsciLexerD::Comment, QsciLexerD::CommentLine, QsciLexerD::CommentDoc, QsciLexerD::CommentNested, QsciLexerD::CommentLineDoc, QsciLexerD::CommentDocKeyword, QsciLexerD::CommentDocKeywordError}},
    {"d", R::String, {QsciLexerD::String, QsciLexerD::UnclosedString, QsciLexerD::Character, QsciLexerD::BackquoteString, QsciLexerD::RawString}},
    {"d", R::Number, {QsciLexerD::Number}},
    {"d", R::Keyword, {QsciLexerD::Keyword, QsciLexerD::KeywordSecondary, QsciLexerD::KeywordDoc, QsciLexerD::Typedefs, QsciLexerD::KeywordSet5, QsciLexerD::KeywordSet6, QsciLexerD::KeywordSet7}},
    {"d", R::Operator, {QsciLexerD::Operator}},
    {"d", R::Identifier, {QsciLexerD::Identifier}},
    {"diff", R::Default, {QsciLexerDiff::Default}},
    {"diff", R::Comment, {QsciLexerDiff::Comment}},
    {"diff", R::Preprocessor, {QsciLexerDiff::Command, QsciLexerDiff::Header, QsciLexerDiff::Position, QsciLexerDiff::LineRemoved, QsciLexerDiff::LineAdded, QsciLexerDiff::LineChanged, QsciLexerDiff::AddingPatchAdded, QsciLexerDiff::RemovingPatchAdded, QsciLexerDiff::AddingPatchRemoved, QsciLexerDiff::RemovingPatchRemoved}},
    {"edifact", R::Default, {QsciLexerEDIFACT::Default}},
    {"edifact", R::Preprocessor, {QsciLexerEDIFACT::UNASegmentHeader, QsciLexerEDIFACT::UNHSegmentHeader}},
    {"edifact", R::Operator, {QsciLexerEDIFACT::SegmentStart, QsciLexerEDIFACT::SegmentEnd, QsciLexerEDIFACT::ElementSeparator, QsciLexerEDIFACT::CompositeSeparator, QsciLexerEDIFACT::ReleaseSeparator, QsciLexerEDIFACT::BadSegment}},
    {"fortran77", R::Default, {QsciLexerFortran77::Default}},
    {"fortran77", R::Comment, {QsciLexerFortran77::Comment}},
    {"fortran77", R::String, {QsciLexerFortran77::SingleQuotedString, QsciLexerFortran77::DoubleQuotedString, QsciLexerFortran77::UnclosedString}},
    {"fortran77", R::Number, {QsciLexerFortran77::Number}},
    {"fortran77", R::Keyword, {QsciLexerFortran77::Keyword, QsciLexerFortran77::IntrinsicFunction, QsciLexerFortran77::ExtendedFunction, QsciLexerFortran77::Continuation}},
    {"fortran77", R::Preprocessor, {QsciLexerFortran77::PreProcessor, QsciLexerFortran77::Label}},
    {"fortran77", R::Operator, {QsciLexerFortran77::Operator, QsciLexerFortran77::DottedOperator}},
    {"fortran77", R::Identifier, {QsciLexerFortran77::Identifier}},
    {"html", R::Default, {QsciLexerHTML::Default, QsciLexerHTML::OtherInTag, QsciLexerHTML::SGMLDefault, QsciLexerHTML::SGMLError, QsciLexerHTML::SGMLBlockDefault, QsciLexerHTML::JavaScriptDefault, QsciLexerHTML::ASPJavaScriptDefault, QsciLexerHTML::VBScriptDefault, QsciLexerHTML::ASPVBScriptDefault, QsciLexerHTML::PythonDefault, QsciLexerHTML::ASPPythonDefault, QsciLexerHTML::PHPDefault}},
    {"html", R::Comment, {QsciLexerHTML::HTMLComment, QsciLexerHTML::ASPXCComment, QsciLexerHTML::SGMLComment, QsciLexerHTML::SGMLParameterComment, QsciLexerHTML::JavaScriptComment, QsciLexerHTML::JavaScriptCommentLine, QsciLexerHTML::JavaScriptCommentDoc, QsciLexerHTML::ASPJavaScriptComment, QsciLexerHTML::ASPJavaScriptCommentLine, QsciLexerHTML::ASPJavaScriptCommentDoc, QsciLexerHTML::VBScriptComment, QsciLexerHTML::ASPVBScriptComment, QsciLexerHTML::PythonComment, QsciLexerHTML::ASPPythonComment, QsciLexerHTML::PHPComment, QsciLexerHTML::PHPCommentLine}},
    {"html", R::String, {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString, QsciLexerHTML::CDATA, QsciLexerHTML::SGMLDoubleQuotedString, QsciLexerHTML::SGMLSingleQuotedString, QsciLexerHTML::JavaScriptDoubleQuotedString, QsciLexerHTML::JavaScriptSingleQuotedString, QsciLexerHTML::JavaScriptUnclosedString, QsciLexerHTML::JavaScriptRegex, QsciLexerHTML::ASPJavaScriptDoubleQuotedString, QsciLexerHTML::ASPJavaScriptSingleQuotedString, QsciLexerHTML::ASPJavaScriptUnclosedString, QsciLexerHTML::ASPJavaScriptRegex, QsciLexerHTML::VBScriptString, QsciLexerHTML::VBScriptUnclosedString, QsciLexerHTML::ASPVBScriptString, QsciLexerHTML::ASPVBScriptUnclosedString, QsciLexerHTML::PythonDoubleQuotedString, QsciLexerHTML::PythonSingleQuotedString, QsciLexerHTML::PythonTripleSingleQuotedString, QsciLexerHTML::PythonTripleDoubleQuotedString, QsciLexerHTML::ASPPythonDoubleQuotedString, QsciLexerHTML::ASPPythonSingleQuotedString, QsciLexerHTML::ASPPythonTripleSingleQuotedString, QsciLexerHTML::ASPPythonTripleDoubleQuotedString, QsciLexerHTML::PHPDoubleQuotedString, QsciLexerHTML::PHPSingleQuotedString, QsciLexerHTML::PHPDoubleQuotedVariable}},
    {"html", R::Number, {QsciLexerHTML::HTMLNumber, QsciLexerHTML::JavaScriptNumber, QsciLexerHTML::ASPJavaScriptNumber, QsciLexerHTML::VBScriptNumber, QsciLexerHTML::ASPVBScriptNumber, QsciLexerHTML::PythonNumber, QsciLexerHTML::ASPPythonNumber, QsciLexerHTML::PHPNumber}},
    {"html", R::Keyword, {QsciLexerHTML::Tag, QsciLexerHTML::UnknownTag, QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute, QsciLexerHTML::XMLTagEnd, QsciLexerHTML::XMLStart, QsciLexerHTML::XMLEnd, QsciLexerHTML::JavaScriptWord, QsciLexerHTML::JavaScriptKeyword, QsciLexerHTML::ASPJavaScriptWord, QsciLexerHTML::ASPJavaScriptKeyword, QsciLexerHTML::VBScriptKeyword, QsciLexerHTML::ASPVBScriptKeyword, QsciLexerHTML::PythonKeyword, QsciLexerHTML::PythonClassName, QsciLexerHTML::PythonFunctionMethodName, QsciLexerHTML::ASPPythonKeyword, QsciLexerHTML::ASPPythonClassName, QsciLexerHTML::ASPPythonFunctionMethodName, QsciLexerHTML::PHPKeyword}},
    {"html", R::Preprocessor, {QsciLexerHTML::ASPAtStart, QsciLexerHTML::ASPStart, QsciLexerHTML::PHPStart, QsciLexerHTML::SGMLCommand, QsciLexerHTML::PythonStart, QsciLexerHTML::ASPPythonStart}},
    {"html", R::Operator, {QsciLexerHTML::SGMLSpecial, QsciLexerHTML::JavaScriptSymbol, QsciLexerHTML::ASPJavaScriptSymbol, QsciLexerHTML::PythonOperator, QsciLexerHTML::ASPPythonOperator, QsciLexerHTML::PHPOperator}},
    {"html", R::Identifier, {QsciLexerHTML::Entity, QsciLexerHTML::Script, QsciLexerHTML::HTMLValue, QsciLexerHTML::SGMLParameter, QsciLexerHTML::SGMLEntity, QsciLexerHTML::JavaScriptStart, QsciLexerHTML::ASPJavaScriptStart, QsciLexerHTML::VBScriptStart, QsciLexerHTML::VBScriptIdentifier, QsciLexerHTML::ASPVBScriptStart, QsciLexerHTML::ASPVBScriptIdentifier, QsciLexerHTML::PythonIdentifier, QsciLexerHTML::ASPPythonIdentifier, QsciLexerHTML::PHPVariable}},
    {"json", R::Default, {QsciLexerJSON::Default, QsciLexerJSON::Error}},
    {"json", R::Comment, {QsciLexerJSON::CommentLine, QsciLexerJSON::CommentBlock}},
    {"json", R::String, {QsciLexerJSON::String, QsciLexerJSON::UnclosedString, QsciLexerJSON::EscapeSequence, QsciLexerJSON::IRI, QsciLexerJSON::IRICompact}},
    {"json", R::Number, {QsciLexerJSON::Number}},
    {"json", R::Keyword, {QsciLexerJSON::Property, QsciLexerJSON::Keyword, QsciLexerJSON::KeywordLD}},
    {"json", R::Operator, {QsciLexerJSON::Operator}},
    {"lua", R::Default, {QsciLexerLua::Default, QsciLexerLua::CoroutinesIOSystemFacilities}},
    {"lua", R::Comment, {QsciLexerLua::Comment, QsciLexerLua::LineComment}},
    {"lua", R::String, {QsciLexerLua::String, QsciLexerLua::Character, QsciLexerLua::LiteralString, QsciLexerLua::UnclosedString, QsciLexerLua::StringTableMathsFunctions}},
    {"lua", R::Number, {QsciLexerLua::Number}},
    {"lua", R::Keyword, {QsciLexerLua::Keyword, QsciLexerLua::BasicFunctions, QsciLexerLua::KeywordSet5, QsciLexerLua::KeywordSet6, QsciLexerLua::KeywordSet7, QsciLexerLua::KeywordSet8}},
    {"lua", R::Preprocessor, {QsciLexerLua::Preprocessor, QsciLexerLua::Label}},
    {"lua", R::Operator, {QsciLexerLua::Operator}},
    {"lua", R::Identifier, {QsciLexerLua::Identifier}},
    {"makefile", R::Default, {QsciLexerMakefile::Default, QsciLexerMakefile::Error}},
    {"makefile", R::Comment, {QsciLexerMakefile::Comment}},
    {"makefile", R::Preprocessor, {QsciLexerMakefile::Preprocessor, QsciLexerMakefile::Target}},
    {"makefile", R::Operator, {QsciLexerMakefile::Operator}},
    {"makefile", R::Identifier, {QsciLexerMakefile::Variable}},
    {"markdown", R::Default, {QsciLexerMarkdown::Default, QsciLexerMarkdown::UnorderedListItem, QsciLexerMarkdown::OrderedListItem, QsciLexerMarkdown::StrikeOut, QsciLexerMarkdown::HorizontalRule}},
    {"markdown", R::String, {QsciLexerMarkdown::BlockQuote, QsciLexerMarkdown::Link, QsciLexerMarkdown::CodeBackticks, QsciLexerMarkdown::CodeDoubleBackticks, QsciLexerMarkdown::CodeBlock}},
    {"markdown", R::Keyword, {QsciLexerMarkdown::StrongEmphasisAsterisks, QsciLexerMarkdown::StrongEmphasisUnderscores, QsciLexerMarkdown::EmphasisAsterisks, QsciLexerMarkdown::EmphasisUnderscores}},
    {"markdown", R::Preprocessor, {QsciLexerMarkdown::Header1, QsciLexerMarkdown::Header2, QsciLexerMarkdown::Header3, QsciLexerMarkdown::Header4, QsciLexerMarkdown::Header5, QsciLexerMarkdown::Header6}},
    {"markdown", R::Operator, {QsciLexerMarkdown::Special, QsciLexerMarkdown::Prechar}},
    {"matlab", R::Default, {QsciLexerMatlab::Default}},
    {"matlab", R::Comment, {QsciLexerMatlab::Comment}},
    {"matlab", R::String, {QsciLexerMatlab::SingleQuotedString, QsciLexerMatlab::DoubleQuotedString}},
    {"matlab", R::Number, {QsciLexerMatlab::Number}},
    {"matlab", R::Keyword, {QsciLexerMatlab::Keyword}},
    {"matlab", R::Preprocessor, {QsciLexerMatlab::Command}},
    {"matlab", R::Operator, {QsciLexerMatlab::Operator}},
    {"matlab", R::Identifier, {QsciLexerMatlab::Identifier}},
    {"perl", R::Default, {QsciLexerPerl::Default, QsciLexerPerl::Error}},
    {"perl", R::Comment, {QsciLexerPerl::Comment, QsciLexerPerl::POD}},
    {"perl", R::String, {QsciLexerPerl::DoubleQuotedString, QsciLexerPerl::SingleQuotedString, QsciLexerPerl::Regex, QsciLexerPerl::Backticks, QsciLexerPerl::HereDocumentDelimiter, QsciLexerPerl::SingleQuotedHereDocument, QsciLexerPerl::DoubleQuotedHereDocument, QsciLexerPerl::BacktickHereDocument, QsciLexerPerl::QuotedStringQ, QsciLexerPerl::QuotedStringQQ, QsciLexerPerl::QuotedStringQX, QsciLexerPerl::QuotedStringQR, QsciLexerPerl::QuotedStringQW, QsciLexerPerl::PODVerbatim, QsciLexerPerl::DoubleQuotedStringVar, QsciLexerPerl::RegexVar, QsciLexerPerl::BackticksVar, QsciLexerPerl::DoubleQuotedHereDocumentVar, QsciLexerPerl::BacktickHereDocumentVar, QsciLexerPerl::QuotedStringQQVar, QsciLexerPerl::QuotedStringQXVar, QsciLexerPerl::QuotedStringQRVar}},
    {"perl", R::Number, {QsciLexerPerl::Number}},
    {"perl", R::Keyword, {QsciLexerPerl::Keyword, QsciLexerPerl::SubroutinePrototype, QsciLexerPerl::FormatIdentifier, QsciLexerPerl::FormatBody, QsciLexerPerl::Translation}},
    {"perl", R::Preprocessor, {QsciLexerPerl::Substitution, QsciLexerPerl::DataSection, QsciLexerPerl::SubstitutionVar}},
    {"perl", R::Operator, {QsciLexerPerl::Operator, QsciLexerPerl::SymbolTable}},
    {"perl", R::Identifier, {QsciLexerPerl::Identifier, QsciLexerPerl::Scalar, QsciLexerPerl::Array, QsciLexerPerl::Hash}},
    {"po", R::Default, {QsciLexerPO::Default}},
    {"po", R::Comment, {QsciLexerPO::Comment, QsciLexerPO::ProgrammerComment}},
    {"po", R::String, {QsciLexerPO::MessageIdText, QsciLexerPO::MessageString, QsciLexerPO::MessageStringText, QsciLexerPO::MessageContext, QsciLexerPO::MessageContextText, QsciLexerPO::MessageIdTextEOL, QsciLexerPO::MessageStringTextEOL, QsciLexerPO::MessageContextTextEOL}},
    {"po", R::Preprocessor, {QsciLexerPO::Fuzzy, QsciLexerPO::Reference, QsciLexerPO::Flags}},
    {"po", R::Identifier, {QsciLexerPO::MessageId}},
    {"postscript", R::Default, {QsciLexerPostScript::Default, QsciLexerPostScript::DictionaryParenthesis, QsciLexerPostScript::ProcedureParenthesis, QsciLexerPostScript::Text}},
    {"postscript", R::Comment, {QsciLexerPostScript::Comment, QsciLexerPostScript::DSCComment, QsciLexerPostScript::DSCCommentValue}},
    {"postscript", R::String, {QsciLexerPostScript::HexString, QsciLexerPostScript::Base85String, QsciLexerPostScript::BadStringCharacter}},
    {"postscript", R::Number, {QsciLexerPostScript::Number, QsciLexerPostScript::Literal, QsciLexerPostScript::ImmediateEvalLiteral}},
    {"postscript", R::Keyword, {QsciLexerPostScript::Keyword}},
    {"postscript", R::Identifier, {QsciLexerPostScript::Name, QsciLexerPostScript::ArrayParenthesis}},
    {"pov", R::Default, {QsciLexerPOV::Default}},
    {"pov", R::Comment, {QsciLexerPOV::Comment, QsciLexerPOV::CommentLine}},
    {"pov", R::String, {QsciLexerPOV::String, QsciLexerPOV::UnclosedString}},
    {"pov", R::Number, {QsciLexerPOV::Number}},
    {"pov", R::Keyword, {QsciLexerPOV::TypesModifiersItems, QsciLexerPOV::PredefinedFunctions, QsciLexerPOV::KeywordSet6, QsciLexerPOV::KeywordSet7, QsciLexerPOV::KeywordSet8}},
    {"pov", R::Preprocessor, {QsciLexerPOV::Directive, QsciLexerPOV::BadDirective}},
    {"pov", R::Operator, {QsciLexerPOV::Operator}},
    {"pov", R::Identifier, {QsciLexerPOV::Identifier, QsciLexerPOV::ObjectsCSGAppearance, QsciLexerPOV::PredefinedIdentifiers}},
    {"properties", R::Default, {QsciLexerProperties::Default, QsciLexerProperties::DefaultValue}},
    {"properties", R::Comment, {QsciLexerProperties::Comment}},
    {"properties", R::Preprocessor, {QsciLexerProperties::Section}},
    {"properties", R::Operator, {QsciLexerProperties::Assignment}},
    {"properties", R::Identifier, {QsciLexerProperties::Key}},
    {"python", R::Default, {QsciLexerPython::Default}},
    {"python", R::Comment, {QsciLexerPython::Comment, QsciLexerPython::CommentBlock}},
    {"python", R::String, {QsciLexerPython::DoubleQuotedString, QsciLexerPython::SingleQuotedString, QsciLexerPython::TripleSingleQuotedString, QsciLexerPython::TripleDoubleQuotedString, QsciLexerPython::UnclosedString, QsciLexerPython::DoubleQuotedFString, QsciLexerPython::SingleQuotedFString, QsciLexerPython::TripleSingleQuotedFString, QsciLexerPython::TripleDoubleQuotedFString}},
    {"python", R::Number, {QsciLexerPython::Number}},
    {"python", R::Keyword, {QsciLexerPython::Keyword, QsciLexerPython::ClassName, QsciLexerPython::FunctionMethodName}},
    {"python", R::Preprocessor, {QsciLexerPython::Decorator}},
    {"python", R::Operator, {QsciLexerPython::Operator}},
    {"python", R::Identifier, {QsciLexerPython::Identifier, QsciLexerPython::HighlightedIdentifier}},
    {"ruby", R::Default, {QsciLexerRuby::Default, QsciLexerRuby::Error, QsciLexerRuby::Stdin, QsciLexerRuby::Stdout, QsciLexerRuby::Stderr}},
    {"ruby", R::Comment, {QsciLexerRuby::Comment, QsciLexerRuby::POD}},
    {"ruby", R::String, {QsciLexerRuby::DoubleQuotedString, QsciLexerRuby::SingleQuotedString, QsciLexerRuby::Regex, QsciLexerRuby::Backticks, QsciLexerRuby::HereDocumentDelimiter, QsciLexerRuby::HereDocument, QsciLexerRuby::PercentStringq, QsciLexerRuby::PercentStringQ, QsciLexerRuby::PercentStringx, QsciLexerRuby::PercentStringr, QsciLexerRuby::PercentStringw}},
    {"ruby", R::Number, {QsciLexerRuby::Number}},
    {"ruby", R::Keyword, {QsciLexerRuby::Keyword, QsciLexerRuby::ClassName, QsciLexerRuby::FunctionMethodName, QsciLexerRuby::ModuleName, QsciLexerRuby::ClassVariable, QsciLexerRuby::DemotedKeyword}},
    {"ruby", R::Preprocessor, {QsciLexerRuby::DataSection}},
    {"ruby", R::Operator, {QsciLexerRuby::Operator, QsciLexerRuby::Symbol}},
    {"ruby", R::Identifier, {QsciLexerRuby::Identifier, QsciLexerRuby::Global, QsciLexerRuby::InstanceVariable}},
    {"spice", R::Default, {QsciLexerSpice::Default}},
    {"spice", R::Comment, {QsciLexerSpice::Comment}},
    {"spice", R::Number, {QsciLexerSpice::Number}},
    {"spice", R::Keyword, {QsciLexerSpice::Function}},
    {"spice", R::Preprocessor, {QsciLexerSpice::Command}},
    {"spice", R::Operator, {QsciLexerSpice::Delimiter}},
    {"spice", R::Identifier, {QsciLexerSpice::Identifier, QsciLexerSpice::Parameter, QsciLexerSpice::Value}},
    {"sql", R::Default, {QsciLexerSQL::Default, QsciLexerSQL::PlusPrompt}},
    {"sql", R::Comment, {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc, QsciLexerSQL::PlusComment, QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword, QsciLexerSQL::CommentDocKeywordError}},
    {"sql", R::String, {QsciLexerSQL::DoubleQuotedString, QsciLexerSQL::SingleQuotedString, QsciLexerSQL::QuotedIdentifier, QsciLexerSQL::QuotedOperator}},
    {"sql", R::Number, {QsciLexerSQL::Number}},
    {"sql", R::Keyword, {QsciLexerSQL::Keyword, QsciLexerSQL::PlusKeyword, QsciLexerSQL::KeywordSet5, QsciLexerSQL::KeywordSet6, QsciLexerSQL::KeywordSet7, QsciLexerSQL::KeywordSet8}},
    {"sql", R::Operator, {QsciLexerSQL::Operator}},
    {"sql", R::Identifier, {QsciLexerSQL::Identifier}},
    {"tcl", R::Default, {QsciLexerTCL::Default, QsciLexerTCL::Modifier}},
    {"tcl", R::Comment, {QsciLexerTCL::Comment, QsciLexerTCL::CommentLine, QsciLexerTCL::CommentBox, QsciLexerTCL::CommentBlock}},
    {"tcl", R::String, {QsciLexerTCL::QuotedKeyword, QsciLexerTCL::QuotedString}},
    {"tcl", R::Number, {QsciLexerTCL::Number}},
    {"tcl", R::Keyword, {QsciLexerTCL::ExpandKeyword, QsciLexerTCL::TCLKeyword, QsciLexerTCL::TkKeyword, QsciLexerTCL::ITCLKeyword, QsciLexerTCL::KeywordSet6, QsciLexerTCL::KeywordSet7, QsciLexerTCL::KeywordSet8, QsciLexerTCL::KeywordSet9}},
    {"tcl", R::Preprocessor, {QsciLexerTCL::Substitution, QsciLexerTCL::SubstitutionBrace, QsciLexerTCL::TkCommand}},
    {"tcl", R::Operator, {QsciLexerTCL::Operator}},
    {"tcl", R::Identifier, {QsciLexerTCL::Identifier}},
    {"tex", R::Default, {QsciLexerTeX::Default, QsciLexerTeX::Text}},
    {"tex", R::Keyword, {QsciLexerTeX::Group}},
    {"tex", R::Preprocessor, {QsciLexerTeX::Command}},
    {"tex", R::Operator, {QsciLexerTeX::Special, QsciLexerTeX::Symbol}},
    {"verilog", R::Default, {QsciLexerVerilog::Default, QsciLexerVerilog::DeclareInputPort, QsciLexerVerilog::DeclareOutputPort, QsciLexerVerilog::DeclareInputOutputPort}},
    {"verilog", R::Comment, {QsciLexerVerilog::Comment, QsciLexerVerilog::CommentLine, QsciLexerVerilog::CommentBang, QsciLexerVerilog::CommentKeyword}},
    {"verilog", R::String, {QsciLexerVerilog::String, QsciLexerVerilog::UnclosedString}},
    {"verilog", R::Number, {QsciLexerVerilog::Number}},
    {"verilog", R::Keyword, {QsciLexerVerilog::Keyword, QsciLexerVerilog::KeywordSet2, QsciLexerVerilog::UserKeywordSet}},
    {"verilog", R::Preprocessor, {QsciLexerVerilog::SystemTask, QsciLexerVerilog::Preprocessor}},
    {"verilog", R::Operator, {QsciLexerVerilog::Operator}},
    {"verilog", R::Identifier, {QsciLexerVerilog::Identifier, QsciLexerVerilog::PortConnection}},
    {"vhdl", R::Default, {QsciLexerVHDL::Default}},
    {"vhdl", R::Comment, {QsciLexerVHDL::Comment, QsciLexerVHDL::CommentLine, QsciLexerVHDL::CommentBlock}},
    {"vhdl", R::String, {QsciLexerVHDL::String, QsciLexerVHDL::UnclosedString}},
    {"vhdl", R::Number, {QsciLexerVHDL::Number}},
    {"vhdl", R::Keyword, {QsciLexerVHDL::Keyword, QsciLexerVHDL::Attribute, QsciLexerVHDL::StandardFunction, QsciLexerVHDL::StandardPackage, QsciLexerVHDL::StandardType, QsciLexerVHDL::KeywordSet7}},
    {"vhdl", R::Operator, {QsciLexerVHDL::Operator, QsciLexerVHDL::StandardOperator}},
    {"vhdl", R::Identifier, {QsciLexerVHDL::Identifier}},
    {"yaml", R::Default, {QsciLexerYAML::Default, QsciLexerYAML::SyntaxErrorMarker}},
    {"yaml", R::Comment, {QsciLexerYAML::Comment}},
    {"yaml", R::String, {QsciLexerYAML::TextBlockMarker}},
    {"yaml", R::Number, {QsciLexerYAML::Number}},
    {"yaml", R::Keyword, {QsciLexerYAML::Keyword}},
    {"yaml", R::Preprocessor, {QsciLexerYAML::Reference}},
    {"yaml", R::Operator, {QsciLexerYAML::DocumentDelimiter, QsciLexerYAML::Operator}},
    {"yaml", R::Identifier, {QsciLexerYAML::Identifier}},
    {"avs", R::Default, {QsciLexerAVS::Default}},
    {"avs", R::Comment, {QsciLexerAVS::BlockComment, QsciLexerAVS::NestedBlockComment, QsciLexerAVS::LineComment}},
    {"avs", R::String, {QsciLexerAVS::String, QsciLexerAVS::TripleString}},
    {"avs", R::Number, {QsciLexerAVS::Number}},
    {"avs", R::Keyword, {QsciLexerAVS::Keyword, QsciLexerAVS::Filter, QsciLexerAVS::Plugin, QsciLexerAVS::Function, QsciLexerAVS::ClipProperty, QsciLexerAVS::KeywordSet6}},
    {"avs", R::Operator, {QsciLexerAVS::Operator}},
    {"avs", R::Identifier, {QsciLexerAVS::Identifier}},
};
// clang-format on

}  // namespace

// Hands out the whole table as a view, for callers that want to walk the styles of a family
// instead of asking about one style at a time. Nothing is copied: the span points into the
// constant array above, which has static storage, so it stays valid after the call and must not be
// freed. Rows of one family stand together, but a family and role pair is not a unique key: cmake
// has two Keyword rows, one for the block styles and one for Function and KeywordSet3. A caller
// that collects the styles of a role must therefore join rows and not stop at the first.
std::span<const StyleRoleRow> styleRoleTable() { return rows; }

// Finds the role by a linear search of the same rows that styleRoleTable() exposes, so the two
// cannot disagree. The family must be a non-null, null-terminated string, since it goes straight
// to strcmp, and it has to match a table key exactly, case included. Lexers that share another's
// style numbers have no rows under their own language name: "java" gives Default for every style,
// while "cpp", whose lexer class the Java one derives from, gives the real roles. For example,
// "bash" with QsciLexerBash::Scalar passes over the earlier bash rows and returns Identifier from
// the last one.
StyleRole styleRole(const char* family, int style)
{
    // The family is compared before the styles because style numbers only have meaning within one
    // lexer: the same number can be a comment in one family and a keyword in another. A family row
    // without the style does not end the search, as the family goes on in later rows. For "cmake"
    // and KeywordSet3, the first Keyword row holds just the three block styles, so the loop moves
    // on through Comment, String and Number to the second Keyword row and returns from there. The
    // first match wins, so if a style were listed twice in a family, the order of the rows would
    // decide its role.
    for (const StyleRoleRow& row : rows)
        if (std::strcmp(row.family, family) == 0)
            for (int s : row.styles)
                if (s == style)
                    return row.role;
    // Reached when the family has no rows or when none of its rows lists the style, so an unknown
    // input gives plain text and not a failure. The result alone does not tell these cases from a
    // style that is listed under Default, such as QsciLexerBash::Error; a caller that needs the
    // difference has to look through styleRoleTable(). It also means that a style left out of the
    // table goes unnoticed here: it simply counts as plain text. Some roles have no row in a
    // family, as Number has none for css, and are then never returned for it.
    return StyleRole::Default;
}
