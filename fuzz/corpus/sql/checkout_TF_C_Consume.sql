-- goods search, empty field
-- expect: query
 select * from Goods where G_State=1
GO
-- goods search by code, name, short code or barcode
-- expect: query
 select * from Goods where G_State=1 and (G_id like '%可乐%' or G_Name like '%可乐%' or G_Shorthand like '%可乐%' or G_TM like '%可乐%')
GO
-- goods search with a quoted text
-- expect: query
 select * from Goods where G_State=1 and (G_id like '%Kellogg''s%' or G_Name like '%Kellogg''s%' or G_Shorthand like '%Kellogg''s%' or G_TM like '%Kellogg''s%')
GO
-- level price of a goods
-- expect: query
 select DJ_Rebate,DJ_Price,DJ_ZT from Grade_Rebate where G_ID='00003' and C_R_Name='金卡会员'
GO
-- level price of a goods for a member without level
-- expect: query
 select DJ_Rebate,DJ_Price,DJ_ZT from Grade_Rebate where G_ID='00003' and C_R_Name='无'
GO
-- fresh stored-value balance
-- expect: query
select M_Money from Member where M_Id='00012'
GO
-- fresh points for the receipt
-- expect: query
select M_Integral from Member where M_Id='00012'
GO
-- member values for the consumption text message
-- expect: query
select M_Integral,M_Money,M_Consume from Member where m_id='00012'
GO
-- goods search at the sale dialog, full-width lower-case letters
-- expect: query
select * from Goods where G_State=1 and (G_id like '%ａｂｃ%' or G_Name like '%ａｂｃ%' or G_Shorthand like '%ａｂｃ%' or G_TM like '%ａｂｃ%')
GO
-- goods search at the sale dialog, full-width upper-case letters
-- expect: query
select * from Goods where G_State=1 and (G_id like '%ＡＢＣ%' or G_Name like '%ＡＢＣ%' or G_Shorthand like '%ＡＢＣ%' or G_TM like '%ＡＢＣ%')
GO
-- goods search at the sale dialog, two characters outside the Basic Multilingual Plane
-- expect: query
select * from Goods where G_State=1 and (G_id like '%𠀀𠀁%' or G_Name like '%𠀀𠀁%' or G_Shorthand like '%𠀀𠀁%' or G_TM like '%𠀀𠀁%')
GO
-- goods search at the sale dialog, three characters, two outside the Basic Multilingual Plane
-- expect: query
select * from Goods where G_State=1 and (G_id like '%𠀀𠀁花%' or G_Name like '%𠀀𠀁花%' or G_Shorthand like '%𠀀𠀁花%' or G_TM like '%𠀀𠀁花%')
GO
-- goods search at the sale dialog, mixed case
-- expect: query
select * from Goods where G_State=1 and (G_id like '%kELLOGG''S%' or G_Name like '%kELLOGG''S%' or G_Shorthand like '%kELLOGG''S%' or G_TM like '%kELLOGG''S%')
GO
-- goods search at the sale dialog, a typed percent sign, a wildcard as sent
-- expect: query
select * from Goods where G_State=1 and (G_id like '%50%%' or G_Name like '%50%%' or G_Shorthand like '%50%%' or G_TM like '%50%%')
GO
-- goods search at the sale dialog, a typed underscore, a wildcard as sent
-- expect: query
select * from Goods where G_State=1 and (G_id like '%a_b%' or G_Name like '%a_b%' or G_Shorthand like '%a_b%' or G_TM like '%a_b%')
GO
-- goods search at the sale dialog, a backslash
-- expect: query
select * from Goods where G_State=1 and (G_id like '%\路径\%' or G_Name like '%\路径\%' or G_Shorthand like '%\路径\%' or G_TM like '%\路径\%')
GO
-- goods search, an escaped percent sign
-- expect: query
select G_id,G_Name from Goods where 0=0 and (G_id like '%50\%%' escape '\' or G_Name like '%50\%%' escape '\' or G_Shorthand like '%50\%%' escape '\' or G_TM like '%50\%%' escape '\')
GO
-- goods search, an escaped underscore
-- expect: query
select G_id,G_Name from Goods where 0=0 and (G_id like '%a\_b%' escape '\' or G_Name like '%a\_b%' escape '\' or G_Shorthand like '%a\_b%' escape '\' or G_TM like '%a\_b%' escape '\')
GO
-- goods search, an escaped backslash
-- expect: query
select G_id,G_Name from Goods where 0=0 and (G_id like '%\\路径%' escape '\' or G_Name like '%\\路径%' escape '\' or G_Shorthand like '%\\路径%' escape '\' or G_TM like '%\\路径%' escape '\')
GO
