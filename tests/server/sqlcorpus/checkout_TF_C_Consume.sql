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
