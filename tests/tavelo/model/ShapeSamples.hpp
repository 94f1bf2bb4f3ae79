/*
 * Holds one valid document per shape type, shared by the tests that have to cover every kind of
 * item. They loop over the table, so a type added here is at once decoded alone, checked for its
 * class and sent through a round trip inside a group.
 */
#pragma once

#include "tavelo/model/ShapeItem.hpp"

#include <array>
#include <string_view>

namespace tavelo::testing {

// One small valid item of every kind (single-quoted JSON), as both decoders accept it.
struct ShapeSample {
    // The type that decoding the text beside it must yield.
    ShapeType type;
    std::string_view json;
};

// Has a name of its own because the test of key order expects the exact start of its encoding;
// changing the name or adding 'd' or 'hd' here affects that test.
inline constexpr std::string_view kEllipseSample = "{'ty':'el','nm':'oval','p':{'k':[1,2]},'s':{'k':[3,4]}}";

// The size must grow with each new entry. Too many entries do not compile, but too few do, and
// they leave trailing samples with an empty document.
inline constexpr std::array<ShapeSample, 15> kShapeSamples{{
    {ShapeType::ellipse, kEllipseSample},
    {ShapeType::fill, "{'ty':'fl','o':{'k':50},'c':{'k':[1,0,0,1]},'r':2}"},
    {ShapeType::gradientFill,
     "{'ty':'gf','o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]},'t':2,'h':{'k':30},"
     "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}}}"},
    {ShapeType::group, "{'ty':'gr','nm':'outer','it':[{'ty':'gr','it':[]},{'ty':'el','p':{'k':[0,0]},'s':{'k':[5,5]}}]}"},
    {ShapeType::gradientStroke,
     "{'ty':'gs','o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]},'t':1,'w':{'k':2},'lc':1,'lj':3,'ml':8,"
     "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}},'d':[{'n':'d','v':{'k':4}},{'n':'o','v':{'k':1}}]}"},
    {ShapeType::merge, "{'ty':'mm','mm':3}"},
    {ShapeType::rectangle, "{'ty':'rc','d':3,'p':{'k':[1,2]},'s':{'k':[30,40]},'r':{'k':4}}"},
    {ShapeType::repeater,
     "{'ty':'rp','c':{'k':3},'o':{'k':1},'tr':{'so':{'k':50},'r':{'k':15},'p':{'k':[10,0]},'s':{'k':[90,90]}}}"},
    {ShapeType::round, "{'ty':'rd','r':{'k':5}}"},
    {ShapeType::shape,
     "{'ty':'sh','d':1,'hd':true,'ks':{'k':{'c':true,'v':[[0,0],[10,0],[10,10]],'i':[[0,0],[0,0],[0,0]],"
     "'o':[[0,0],[0,0],[0,0]]}}}"},
    {ShapeType::star,
     "{'ty':'sr','p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'ir':{'k':10},'is':{'k':0},'r':{'k':0},"
     "'pt':{'k':5},'sy':1}"},
    {ShapeType::stroke, "{'ty':'st','o':{'k':100},'c':{'k':[0,0,1,1]},'w':{'k':3},'d':[]}"},
    {ShapeType::trim, "{'ty':'tm','s':{'k':0},'e':{'k':50},'o':{'k':0},'m':1}"},
    {ShapeType::transform, "{'ty':'tr','a':{'k':[1,1]},'p':{'k':[5,6]},'r':{'k':30},'o':{'k':80},'sk':{'k':10}}"},
    {ShapeType::unknown, "{'ty':'unknown','nm':'plain'}"},
}};

} // namespace tavelo::testing
